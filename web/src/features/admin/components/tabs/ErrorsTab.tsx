// Error groups from the apps' reports and the server's own failures:
// filtered by state, kind and version; resolved, reopened, looked into.
import { useState } from "react";
import { Button, EmptyState, Icon, Segmented, Select, toast, type IconName } from "../../../../ui";
import { formatCount } from "../../model/display";
import { ERROR_KINDS, errorKind, filterGroups, peopleText, readErrorGroup, shownVersions, versionChoices, type ErrorGroup } from "../../model/errorGroups";
import { listOf } from "../../model/read";
import { LoadError, RelTime, RowSkeletons, Tag } from "../bits";
import { useAdmin } from "../context";
import { useAction } from "../useAction";
import { useAdminData } from "../useAdminData";

type Which = "open" | "resolved" | "all";

export default function ErrorsTab() {
  const { api } = useAdmin();
  const [which, setWhich] = useState<Which>("open");
  const [kind, setKind] = useState("");
  const [version, setVersion] = useState("");
  const groups = useAdminData(async () => listOf(await api.errors(which), readErrorGroup), which);
  const all = groups.data ?? [];
  const shown = filterGroups(all, kind, version);
  const versions = versionChoices(all);

  return (
    <div className="admin-stack">
      <div className="admin-toolbar">
        <Segmented
          label="Which errors"
          size="sm"
          value={which}
          onChange={setWhich}
          options={[
            { value: "open", label: "Open" },
            { value: "resolved", label: "Resolved" },
            { value: "all", label: "All" },
          ]}
        />
        <Select aria-label="Kind" size="sm" value={kind} onChange={(e) => setKind(e.target.value)}>
          <option value="">All kinds</option>
          {ERROR_KINDS.map((k) => (
            <option key={k.value} value={k.value}>
              {k.label}
            </option>
          ))}
        </Select>
        <Select aria-label="Version" size="sm" value={version} onChange={(e) => setVersion(e.target.value)}>
          <option value="">All versions</option>
          {versions.map((v) => (
            <option key={v} value={v}>
              {v}
            </option>
          ))}
        </Select>
        <span className="admin-muted admin-small">
          {formatCount(shown.length)} {shown.length === 1 ? "group" : "groups"} · kept 30 days
        </span>
      </div>
      {groups.error ? (
        <LoadError text={groups.error} onRetry={groups.reload} />
      ) : !groups.data ? (
        <RowSkeletons n={3} />
      ) : shown.length === 0 ? (
        <EmptyState
          icon="check"
          title={which === "resolved" ? "Nothing resolved" : "No errors"}
          hint={which === "open" ? "No crashes, failed syncs or server errors waiting." : "Nothing matches these filters."}
        />
      ) : (
        <ul className="admin-list admin-list--cards">
          {shown.map((g) => (
            <GroupRow key={g.fingerprint} g={g} reload={groups.reload} />
          ))}
        </ul>
      )}
    </div>
  );
}

function GroupRow({ g, reload }: { g: ErrorGroup; reload: () => void }) {
  const { api } = useAdmin();
  const { busy, run } = useAction();
  const [open, setOpen] = useState(false);
  const kind = errorKind(g.kind);
  const { shown, more } = shownVersions(g);
  const resolved = g.resolved_at !== null;

  const change = async () => {
    const ok = await run("change", async () => {
      await (resolved ? api.reopen(g.fingerprint) : api.resolve(g.fingerprint));
      return true;
    }, "Couldn’t change it");
    if (!ok) return;
    if (resolved) toast({ title: "Reopened", tone: "success" });
    else toast({ title: "Marked resolved", description: "It comes back here if it happens again.", tone: "success" });
    reload();
  };

  return (
    <li className="admin-group" data-fingerprint={g.fingerprint}>
      <div className="admin-group__top">
        <Tag icon={kind.icon as IconName} tone={kind.bad ? "bad" : "muted"}>
          {kind.label}
        </Tag>
        {g.route && <code className="mono admin-small">{g.route}</code>}
        {resolved ? (
          <Tag icon="check" tone="ok">
            Resolved <RelTime ms={g.resolved_at} />
          </Tag>
        ) : (
          g.reopened_at !== null && (
            <Tag icon="repeat" tone="warn" title="It happened again after being resolved">
              Came back <RelTime ms={g.reopened_at} />
            </Tag>
          )
        )}
        <span className="admin-spacer" />
        <span className="admin-group__count" title={`${formatCount(g.count)} times`}>
          ×{formatCount(g.count)}
        </span>
      </div>
      <p className="mono admin-group__message">{g.message}</p>
      <p className="admin-muted admin-small">
        Last <RelTime ms={g.last_seen} /> · First <RelTime ms={g.first_seen} /> · {formatCount(g.users)} {g.users === 1 ? "person" : "people"}
        {shown.map((v, i) => (
          <span key={i}>
            {" · "}
            {v.client ?? "no version"} ×{formatCount(v.count)}
          </span>
        ))}
        {more > 0 && ` · +${formatCount(more)} versions`}
      </p>
      <div className="admin-actions">
        <Button size="sm" variant="ghost" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
          {open ? "Hide details" : "Details"}
        </Button>
        <Button size="sm" icon={resolved ? "undo" : "check"} busy={busy === "change"} onClick={() => void change()}>
          {resolved ? "Reopen" : "Resolve"}
        </Button>
      </div>
      {open && (
        <div className="admin-group__details">
          <h4 className="admin-subhead">Stack sample</h4>
          {g.stack ? (
            <pre className="admin-pre">{g.stack}</pre>
          ) : (
            <p className="admin-muted admin-small">No stack: {g.kind === "server" || g.kind === "job" ? "reported by the server itself." : "the error carried none."}</p>
          )}
          <dl className="admin-props">
            {g.platform && (
              <div className="admin-props__row">
                <dt>Device</dt>
                <dd>{g.platform}</dd>
              </div>
            )}
            <div className="admin-props__row">
              <dt>Versions</dt>
              <dd>{g.versions.length === 0 ? "–" : g.versions.map((v) => `${v.client ?? "none"} ×${formatCount(v.count)}`).join(" · ")}</dd>
            </div>
            <div className="admin-props__row">
              <dt>People</dt>
              <dd>{peopleText(g)}</dd>
            </div>
            <div className="admin-props__row">
              <dt>Fingerprint</dt>
              <dd className="mono">{g.fingerprint}</dd>
            </div>
          </dl>
          <p className="admin-muted admin-small">
            <Icon name="eye-off" size={12} /> Scrubbed before it was stored: quoted text, emails and ids are replaced.
          </p>
        </div>
      )}
    </li>
  );
}
