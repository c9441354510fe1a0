// One account in a large dialog: its figures, storage history, devices,
// jobs and calendar push, and the owner's actions on it.
import { useState } from "react";
import { Button, ConfirmDialog, Dialog, DialogBody, DialogFooter, DialogHeader, EmptyState, Skeleton, toast } from "../../../ui";
import { LineChart } from "../../../ui/charts";
import { formatCount, formatDate, formatSize } from "../model/display";
import { jobLabel } from "../model/tabs";
import { channelNames, channelState, readUserDetail, type DeviceRow, type UserDetail as Detail } from "../model/userDetail";
import { GoogleTag, LoadError, OwnerTag, RelTime, StatCard, StatusTag, Tag } from "./bits";
import { useAdmin } from "./context";
import { TypedConfirm } from "./TypedConfirm";
import { useAction } from "./useAction";
import { useAdminData } from "./useAdminData";

type Pending =
  | { kind: "disable" | "enable" | "signout" | "delete" }
  | { kind: "device"; device: DeviceRow }
  | null;

const sizeFormat = (v: number) => formatSize(v);

export function UserDetail({ id, onClose, onChanged }: { id: string; onClose: () => void; onChanged: () => void }) {
  const { api } = useAdmin();
  const detail = useAdminData(async () => readUserDetail(await api.user(id)), id);
  const { busy, run } = useAction();
  const [pending, setPending] = useState<Pending>(null);
  const d = detail.data;
  const address = d?.email ?? "";

  const act = async (call: () => Promise<unknown>, done: string, close = false) => {
    const ok = await run("action", async () => {
      await call();
      return true;
    }, "That didn’t work");
    setPending(null);
    if (!ok) return;
    toast({ title: done, tone: "success" });
    onChanged();
    if (close) onClose();
    else detail.reload();
  };

  return (
    <Dialog onClose={onClose} label={`User ${address}`} size="lg" sheet="full">
      <DialogHeader title={address || "User"} />
      <DialogBody>
        {detail.error ? (
          <LoadError text={detail.error} onRetry={detail.reload} />
        ) : !d ? (
          <div className="admin-stack" aria-busy="true">
            <Skeleton className="admin-block-skeleton" />
            <Skeleton className="admin-block-skeleton" />
          </div>
        ) : (
          <DetailBody d={d} onSignOutDevice={(device) => setPending({ kind: "device", device })} />
        )}
      </DialogBody>
      {d && (
        <DialogFooter>
          {d.role === "owner" ? (
            <p className="admin-footer-note">
              <OwnerTag /> The owner account can’t be disabled, signed out or deleted here.
            </p>
          ) : d.status === "deleted" ? (
            <p className="admin-footer-note">This account was deleted; its data waits in the trash folder for 30 days (see Deleted users’ data).</p>
          ) : (
            <div className="admin-footer-actions">
              {d.status === "disabled" ? (
                <Button icon="check" onClick={() => setPending({ kind: "enable" })}>
                  Enable
                </Button>
              ) : (
                <Button icon="lock" onClick={() => setPending({ kind: "disable" })}>
                  Disable
                </Button>
              )}
              <Button icon="sync" onClick={() => setPending({ kind: "signout" })}>
                Sign out everywhere
              </Button>
              <span className="admin-spacer" />
              <Button icon="trash" variant="danger" onClick={() => setPending({ kind: "delete" })}>
                Delete user
              </Button>
            </div>
          )}
        </DialogFooter>
      )}
      {pending?.kind === "disable" && (
        <ConfirmDialog
          title={`Disable ${address}?`}
          description="They’re blocked at once and their open apps stop syncing. Nothing is deleted; Enable undoes it."
          confirmLabel="Disable"
          danger
          busy={busy === "action"}
          onCancel={() => setPending(null)}
          onConfirm={() => void act(() => api.disable(id), "User disabled")}
        />
      )}
      {pending?.kind === "enable" && (
        <ConfirmDialog
          title={`Enable ${address}?`}
          description="Their devices can sync again."
          confirmLabel="Enable"
          busy={busy === "action"}
          onCancel={() => setPending(null)}
          onConfirm={() => void act(() => api.enable(id), "User enabled")}
        />
      )}
      {pending?.kind === "signout" && (
        <ConfirmDialog
          title={`Sign ${address} out everywhere?`}
          description="Every browser and desktop app of theirs is signed out and has to sign in or pair again. Unsynced changes stay on those devices."
          confirmLabel="Sign out everywhere"
          danger
          busy={busy === "action"}
          onCancel={() => setPending(null)}
          onConfirm={() => void act(() => api.signOutEverywhere(id), "Signed out everywhere")}
        />
      )}
      {pending?.kind === "device" && (
        <ConfirmDialog
          title={`Sign out “${pending.device.name}”?`}
          description="It stops syncing at once and has to sign in (or pair) again."
          confirmLabel="Sign out device"
          danger
          busy={busy === "action"}
          onCancel={() => setPending(null)}
          onConfirm={() => void act(() => api.signOutDevice(id, pending.device.id), "Device signed out")}
        />
      )}
      {pending?.kind === "delete" && (
        <TypedConfirm
          title={`Delete ${address}?`}
          text="Their devices are signed out, Google access is revoked and their data moves to the trash folder, where it’s purged after 30 days."
          address={address}
          confirmLabel="Delete user"
          busy={busy === "action"}
          onCancel={() => setPending(null)}
          onConfirm={() => void act(() => api.deleteUser(id), "User deleted", true)}
        />
      )}
    </Dialog>
  );
}

function DetailBody({ d, onSignOutDevice }: { d: Detail; onSignOutDevice: (device: DeviceRow) => void }) {
  const owner = d.role === "owner";
  return (
    <div className="admin-stack">
      <div className="admin-tags admin-tags--line">
        <StatusTag status={d.status} />
        {owner && <OwnerTag />}
        <GoogleTag google={d.google} />
        <span className="admin-muted admin-small">Joined {formatDate(d.created_at)}</span>
        <span className="admin-muted admin-small">
          Last active <RelTime ms={d.last_active_at} />
        </span>
        {d.google_calls && (
          <span className="admin-muted admin-small" title="Requests to Google today (UTC), retries included">
            Google API calls today: Calendar {formatCount(d.google_calls.calendar)} · Drive {formatCount(d.google_calls.drive)}
          </span>
        )}
      </div>
      <div className="admin-stats">
        <StatCard label="Tasks" value={formatCount(d.tasks)} />
        <StatCard label="Notes" value={formatCount(d.notes)} />
        <StatCard label="Events" value={formatCount(d.events)} />
        <StatCard label="Storage" value={formatSize(d.db_bytes + d.att_bytes)} hint={`${formatSize(d.db_bytes)} data · ${formatSize(d.att_bytes)} files`} />
      </div>
      <section>
        <h3 className="admin-subhead">Storage over time</h3>
        {d.usage.length === 0 ? (
          <EmptyState icon="size" title="No usage history yet" compact />
        ) : (
          <LineChart
            label={`Storage of ${d.email}`}
            x={d.usage.map((u) => u.day)}
            series={[
              { id: "db", label: "Data", values: d.usage.map((u) => u.db_bytes) },
              { id: "att", label: "Files", values: d.usage.map((u) => u.att_bytes), dash: true },
            ]}
            format={sizeFormat}
            integer
            height={160}
            legend
          />
        )}
      </section>
      <section>
        <h3 className="admin-subhead">Devices</h3>
        {d.device_list.length === 0 ? (
          <p className="admin-muted">No devices.</p>
        ) : (
          <ul className="admin-list">
            {d.device_list.map((dev) => (
              <li key={dev.id} className="admin-list__row">
                <div className="admin-list__main">
                  <div className="admin-strong">{dev.name}</div>
                  <div className="admin-muted admin-small">
                    {dev.kind === "desktop" ? "Desktop app" : "Browser"}
                    {dev.client && ` · ${dev.client}`}
                    {" · last seen "}
                    <RelTime ms={dev.last_seen} />
                  </div>
                </div>
                {dev.revoked_at !== null ? (
                  <Tag tone="muted">Signed out</Tag>
                ) : (
                  !owner && (
                    <Button size="sm" onClick={() => onSignOutDevice(dev)}>
                      Sign out {dev.name}
                    </Button>
                  )
                )}
              </li>
            ))}
          </ul>
        )}
      </section>
      <section>
        <h3 className="admin-subhead">Background jobs</h3>
        {d.jobs.length === 0 ? (
          <p className="admin-muted">No jobs (Google isn’t connected).</p>
        ) : (
          <ul className="admin-list">
            {d.jobs.map((j) => (
              <li key={j.kind} className="admin-list__row admin-list__row--stack">
                <div className="admin-line">
                  <span className="admin-strong">{jobLabel(j.kind)}</span>{" "}
                  {j.fail_count > 0 ? (
                    <Tag icon="alert" tone="bad">
                      Failed {formatCount(j.fail_count)}×
                    </Tag>
                  ) : (
                    <Tag icon="check" tone="muted">
                      OK
                    </Tag>
                  )}
                </div>
                <div className="admin-muted admin-small">
                  Last OK <RelTime ms={j.last_ok_at} /> · next {j.due_at === null ? "–" : <RelTime ms={j.due_at} />}
                </div>
                {j.last_error && <div className="mono admin-danger admin-small">{j.last_error}</div>}
              </li>
            ))}
          </ul>
        )}
      </section>
      {d.calendar_push && <CalendarPush push={d.calendar_push} today={d.google_calls?.notifications ?? null} />}
    </div>
  );
}

function CalendarPush({ push, today }: { push: NonNullable<Detail["calendar_push"]>; today: number | null }) {
  const names = channelNames(push.channels);
  const live = push.channels.filter((c) => c.status === "live").length;
  return (
    <section>
      <h3 className="admin-subhead">Calendar push</h3>
      {!push.enabled ? (
        <p className="admin-muted">Off on this server (it needs public https and the hook secret): calendars are polled.</p>
      ) : push.channels.length === 0 ? (
        <p className="admin-muted">No channels yet: they’re made after the next calendar sync.</p>
      ) : (
        <>
          <p className="admin-muted admin-small">
            {formatCount(live)} of {formatCount(push.channels.length)} live
            {today !== null && ` · ${formatCount(today)} ${today === 1 ? "notification" : "notifications"} today (UTC)`}
          </p>
          <ul className="admin-list">
            {push.channels.map((c, i) => {
              const state = channelState(c);
              const polled = c.status === "failed" || c.status === "unsupported";
              return (
                <li key={i} className="admin-list__row admin-list__row--stack">
                  <div className="admin-line">
                    <span className="admin-strong">{names[i]}</span>{" "}
                    <Tag tone={state.tone} title={state.title}>
                      {state.text}
                    </Tag>
                  </div>
                  <div className="admin-muted admin-small">
                    {polled ? (
                      <>
                        Polled · next try <RelTime ms={c.retry_at} />
                      </>
                    ) : (
                      <>
                        Last change <RelTime ms={c.last_notified_at} /> · {formatCount(c.notifications)} {c.notifications === 1 ? "notification" : "notifications"}
                        {" · expires "}
                        <RelTime ms={c.expires_at} />
                      </>
                    )}
                  </div>
                  {c.status === "failed" && c.last_error && <div className="mono admin-danger admin-small">{c.last_error}</div>}
                </li>
              );
            })}
          </ul>
        </>
      )}
    </section>
  );
}
