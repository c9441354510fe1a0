// Every account: filtered, sorted by any column, with rows that stay put
// while an action reloads them; the detail of one account; and below, the
// data of deleted accounts waiting in the trash.
import { useMemo, useState } from "react";
import { Icon, Input, Select, useIsPhone, EmptyState } from "../../../../ui";
import { jobLabel } from "../../model/tabs";
import { formatCount, formatSize } from "../../model/display";
import { listOf } from "../../model/read";
import {
  readUser,
  signupTitle,
  sortOf,
  SORTS,
  STATUS_FILTERS,
  stableRows,
  type Direction,
  type RememberedOrder,
  type SortKey,
  type StatusFilter,
  type UserRow,
} from "../../model/users";
import { GoogleTag, JobTag, LoadError, OwnerTag, RelTime, RowSkeletons, StatusTag } from "../bits";
import { useAdmin } from "../context";
import { DeletedData } from "../DeletedData";
import { UserDetail } from "../UserDetail";
import { useAdminData } from "../useAdminData";

export default function UsersTab() {
  const { api } = useAdmin();
  const users = useAdminData(async () => listOf(await api.users(), readUser));
  const [text, setText] = useState("");
  const [status, setStatus] = useState<StatusFilter>("all");
  const [sort, setSort] = useState<{ key: SortKey; direction: Direction }>({ key: "last_active_at", direction: "desc" });
  const [open, setOpen] = useState<string | null>(null);
  const [trashRound, setTrashRound] = useState(0);
  const phone = useIsPhone();

  // The order shown is remembered with the data and view it was made for; a
  // reload of the same view keeps each row in its place.
  const view = useMemo(() => ({ ...sort, status, text }), [sort, status, text]);
  const [shown, setShown] = useState<{ data: UserRow[] | undefined; view: typeof view; rows: UserRow[]; order: RememberedOrder | null }>({
    data: undefined,
    view,
    rows: [],
    order: null,
  });
  if (shown.data !== users.data || shown.view !== view) {
    const next = stableRows(users.data ?? [], view, shown.order);
    setShown({ data: users.data, view, rows: next.rows, order: next.order });
  }
  const rows = shown.rows;
  const total = (users.data ?? []).length;

  const chooseColumn = (key: SortKey) =>
    setSort((s) => (s.key === key ? { key, direction: s.direction === "asc" ? "desc" : "asc" } : { key, direction: sortOf(key).direction }));
  const changed = () => {
    users.reload();
    setTrashRound((r) => r + 1);
  };

  return (
    <div className="admin-stack">
      <div className="admin-toolbar">
        <Input
          aria-label="Filter users"
          placeholder="Filter by email"
          value={text}
          onChange={(e) => setText(e.target.value)}
          className="admin-toolbar__grow"
          type="search"
        />
        <Select aria-label="Status" value={status} onChange={(e) => setStatus(e.target.value as StatusFilter)}>
          {STATUS_FILTERS.map((f) => (
            <option key={f.value} value={f.value}>
              {f.label}
            </option>
          ))}
        </Select>
        {phone && (
          <Select
            aria-label="Sort by"
            value={sort.key}
            onChange={(e) => {
              const key = e.target.value as SortKey;
              setSort({ key, direction: sortOf(key).direction });
            }}
          >
            {SORTS.map((s) => (
              <option key={s.key} value={s.key}>
                Sort: {s.label}
              </option>
            ))}
          </Select>
        )}
      </div>
      {users.error ? (
        <LoadError text={users.error} onRetry={users.reload} />
      ) : !users.data ? (
        <RowSkeletons n={4} />
      ) : (
        <>
          <p className="admin-muted admin-small" aria-live="polite">
            {formatCount(rows.length)} of {formatCount(total)} {total === 1 ? "user" : "users"}
          </p>
          {rows.length === 0 ? (
            <EmptyState icon="users" title="No users match" hint="Try another filter." compact />
          ) : phone ? (
            <UserCards rows={rows} onOpen={setOpen} />
          ) : (
            <UserTable rows={rows} sort={sort} onSort={chooseColumn} onOpen={setOpen} />
          )}
        </>
      )}
      <DeletedData round={trashRound} />
      {open !== null && <UserDetail id={open} onClose={() => setOpen(null)} onChanged={changed} />}
    </div>
  );
}

function UserTable({
  rows,
  sort,
  onSort,
  onOpen,
}: {
  rows: UserRow[];
  sort: { key: SortKey; direction: Direction };
  onSort: (key: SortKey) => void;
  onOpen: (id: string) => void;
}) {
  return (
    <div className="admin-table-wrap">
      <table className="admin-table admin-users">
        <thead>
          <tr>
            {SORTS.map((s) => {
              const on = sort.key === s.key;
              return (
                <th key={s.key} scope="col" aria-sort={on ? (sort.direction === "asc" ? "ascending" : "descending") : undefined}>
                  <button type="button" className="admin-sort" onClick={() => onSort(s.key)}>
                    {s.label}
                    {on && <Icon name={sort.direction === "asc" ? "arrow-up" : "arrow-down"} size={12} />}
                  </button>
                </th>
              );
            })}
          </tr>
        </thead>
        <tbody>
          {rows.map((u) => (
            <tr key={u.id} className="admin-users__row" data-user={u.id} onClick={() => onOpen(u.id)}>
              <td>
                <span className="admin-users__who">
                  <button
                    type="button"
                    className="admin-link admin-users__email"
                    onClick={(e) => {
                      e.stopPropagation();
                      onOpen(u.id);
                    }}
                  >
                    {u.email}
                  </button>
                  {u.role === "owner" && <OwnerTag />}
                </span>
              </td>
              <td>
                <StatusTag status={u.status} />
              </td>
              <td>
                <RelTime ms={u.created_at} />
              </td>
              <td title={signupTitle(u)}>{u.signup?.source ?? "–"}</td>
              <td>
                <RelTime ms={u.last_active_at} />
              </td>
              <td className="num">{formatCount(u.devices)}</td>
              <td className="num">
                {formatCount(u.tasks)} · {formatCount(u.notes)} · {formatCount(u.events)}
              </td>
              <td className="num" title={`Data ${formatSize(u.db_bytes)} · files ${formatSize(u.att_bytes)}`}>
                {formatSize(u.db_bytes)} + {formatSize(u.att_bytes)}
              </td>
              <td>
                <GoogleTag google={u.google} />
              </td>
              <td>
                <JobTag job={u.worst_job} label={u.worst_job ? jobLabel(u.worst_job.kind) : ""} />
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

function UserCards({ rows, onOpen }: { rows: UserRow[]; onOpen: (id: string) => void }) {
  return (
    <ul className="admin-cards">
      {rows.map((u) => (
        <li key={u.id}>
          <button type="button" className="admin-user-card" data-user={u.id} onClick={() => onOpen(u.id)}>
            <span className="admin-user-card__head">
              <span className="admin-strong admin-ellipsis">{u.email}</span>
              <Icon name="chevron-right" size={16} />
            </span>
            <span className="admin-tags">
              <StatusTag status={u.status} />
              {u.role === "owner" && <OwnerTag />}
              <GoogleTag google={u.google} />
              {u.worst_job && <JobTag job={u.worst_job} label={jobLabel(u.worst_job.kind)} />}
            </span>
            <span className="admin-muted admin-small">
              Active <RelTime ms={u.last_active_at} /> · {formatCount(u.devices)} {u.devices === 1 ? "device" : "devices"} · {formatSize(u.db_bytes + u.att_bytes)}
            </span>
            <span className="admin-muted admin-small">
              {formatCount(u.tasks)} tasks · {formatCount(u.notes)} notes · {formatCount(u.events)} events
            </span>
            {u.signup?.source && (
              <span className="admin-muted admin-small">
                Came from {u.signup.source}
                {u.signup.campaign && ` · ${u.signup.campaign}`}
              </span>
            )}
          </button>
        </li>
      ))}
    </ul>
  );
}
