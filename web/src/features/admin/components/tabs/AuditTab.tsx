// The audit log, newest first, paged 50 at a time. Views of users are
// hidden unless asked for; while they are, pages are fetched until enough
// changes show.
import { useEffect, useMemo, useState } from "react";
import { Button, EmptyState, Icon, Switch, useIsPhone } from "../../../../ui";
import { formatCount, formatDateTime } from "../../model/display";
import { actionLabel, nameOf, nextBefore, pageArrived, shouldFill, startPaging, visibleEntries, type AuditEntry, type Paging } from "../../model/audit";
import { failureText } from "../../model/access";
import { listOf } from "../../model/read";
import { readUser } from "../../model/users";
import { LoadError, RowSkeletons } from "../bits";
import { useAdmin } from "../context";
import { useAdminData } from "../useAdminData";

export default function AuditTab() {
  const { api, offerError } = useAdmin();
  const first = useAdminData(async () => {
    const [page, users] = await Promise.all([api.auditPage(null), api.users()]);
    return { page, emails: new Map(listOf(users, readUser).map((u) => [u.id, u.email])) };
  });
  const [showViews, setShowViews] = useState(false);
  // The extra pages belong to the first page they followed; a reload starts paging again.
  const [paging, setPaging] = useState<{ from: unknown; state: Paging } | null>(null);
  const [pageError, setPageError] = useState<string | null>(null);
  const current = useMemo(
    () => (first.data && paging?.from === first.data ? paging.state : first.data ? startPaging(first.data.page) : null),
    [first.data, paging],
  );

  const loadMore = async () => {
    if (!current || !first.data) return;
    const before = nextBefore(current);
    if (before === null) return;
    const from = first.data;
    setPaging({ from, state: { ...current, loading: true } });
    setPageError(null);
    try {
      const page = await api.auditPage(before);
      setPaging((p) => (p && p.from === from ? { from, state: pageArrived(p.state, page) } : p));
    } catch (err) {
      setPaging((p) => (p && p.from === from ? { from, state: { ...p.state, loading: false, failed: true } } : p));
      if (!offerError(err)) setPageError(failureText(err));
    }
  };

  const fill = current !== null && shouldFill(current, showViews);
  useEffect(() => {
    if (!fill) return;
    // Started just after this render: one page at a time, and none once the paging moved on.
    let cancelled = false;
    void Promise.resolve().then(() => {
      if (!cancelled) void loadMore();
    });
    return () => {
      cancelled = true;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- filling follows the paging state alone
  }, [fill, current]);

  if (first.error) return <LoadError text={first.error} onRetry={first.reload} />;
  if (!first.data || !current) return <RowSkeletons n={5} />;
  const all = [...current.first, ...current.extra];
  if (all.length === 0) return <EmptyState icon="list" title="Nothing logged yet" />;
  const shown = visibleEntries(current, showViews);
  const hidden = all.length - shown.length;

  return (
    <div className="admin-stack">
      <div className="admin-toolbar">
        <Switch checked={showViews} onChange={setShowViews} label="Show views" />
        <span className="admin-muted admin-small">{!showViews && hidden > 0 ? `${formatCount(hidden)} ${hidden === 1 ? "view" : "views"} hidden` : "\u00a0"}</span>
      </div>
      {shown.length === 0 ? (
        <EmptyState
          compact
          icon="list"
          title={current.exhausted ? "Only views so far" : "No changes in the latest entries"}
          hint="Changes (invites, disabled accounts, restores) show here."
        />
      ) : (
        <Entries entries={shown} emails={first.data.emails} />
      )}
      {pageError ? (
        <LoadError
          text={pageError}
          onRetry={() => {
            setPaging((p) => (p ? { ...p, state: { ...p.state, failed: false } } : p));
            void loadMore();
          }}
        />
      ) : current.exhausted ? (
        <p className="admin-muted admin-small admin-end">That’s everything.</p>
      ) : (
        <Button onClick={() => void loadMore()} busy={current.loading}>
          Load more
        </Button>
      )}
    </div>
  );
}

function ActionLabel({ action }: { action: string }) {
  const { label, danger } = actionLabel(action);
  return (
    <span className={danger ? "admin-danger admin-strong" : undefined} title={action}>
      {danger && <Icon name="alert" size={12} />} {label}
    </span>
  );
}

function Entries({ entries, emails }: { entries: AuditEntry[]; emails: Map<string, string> }) {
  const phone = useIsPhone();
  if (phone)
    return (
      <ul className="admin-list">
        {entries.map((e) => (
          <li key={e.id} className="admin-list__row admin-list__row--stack">
            <div className="admin-line">
              <ActionLabel action={e.action} /> <span className="admin-muted admin-small">{formatDateTime(e.at)}</span>
            </div>
            <div className="admin-small">
              {nameOf(e.actor, emails)}
              {e.target !== null && ` → ${nameOf(e.target, emails)}`}
              {e.detail !== null && ` · ${e.detail}`}
            </div>
          </li>
        ))}
      </ul>
    );
  return (
    <div className="admin-table-wrap">
      <table className="admin-table">
        <thead>
          <tr>
            <th scope="col">Time</th>
            <th scope="col">Actor</th>
            <th scope="col">Action</th>
            <th scope="col">Target</th>
            <th scope="col">Detail</th>
          </tr>
        </thead>
        <tbody>
          {entries.map((e) => (
            <tr key={e.id} data-audit={e.action}>
              <td className="admin-nowrap">{formatDateTime(e.at)}</td>
              <td>{nameOf(e.actor, emails)}</td>
              <td>
                <ActionLabel action={e.action} />
              </td>
              <td>{nameOf(e.target, emails)}</td>
              <td>{e.detail ?? "–"}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
