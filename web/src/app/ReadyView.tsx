// The ready application until the full frame takes its place: who this is,
// where the data syncs, and how syncing stands.
import { useEffect, useSyncExternalStore } from "react";
import type { ReadyState } from "../boot/states";
import { useEngine } from "../data/engineContext";
import { isLive } from "../data/record";
import { hostOf } from "../moved/validMovedTo";
import { Button, Icon, LogoMark, PropertyList, PropertyRow, Tooltip } from "../ui";
import { statusLine, type StatusMark } from "./syncStatus";
import "./ready.css";

function subscribeOnline(listener: () => void): () => void {
  window.addEventListener("online", listener);
  window.addEventListener("offline", listener);
  return () => {
    window.removeEventListener("online", listener);
    window.removeEventListener("offline", listener);
  };
}

const onlineNow = (): boolean => navigator.onLine !== false;

function Mark({ mark }: { mark: StatusMark }) {
  if (mark === "lock") return <Icon name="lock" size={14} className="ready-status__icon ready-status__icon--danger" />;
  if (mark === "alert") return <Icon name="alert" size={14} className="ready-status__icon ready-status__icon--danger" />;
  if (mark === "check") return <Icon name="check" size={14} className="ready-status__icon ready-status__icon--success" />;
  return <span className={`ready-status__dot ready-status__dot--${mark}`} aria-hidden="true" />;
}

const count = (n: number, one: string, many: string): string => `${n} ${n === 1 ? one : many}`;

export function ReadyView({ ready }: { ready: ReadyState }) {
  const engine = useEngine();
  const online = useSyncExternalStore(subscribeOnline, onlineNow, onlineNow);
  const { me, desktop, bodies, attachments } = ready;

  useEffect(() => {
    // The first paint of the ready application, for start-up measurements.
    const frame = requestAnimationFrame(() => {
      performance.mark("hollyvane:ready");
    });
    return () => cancelAnimationFrame(frame);
  }, []);

  const pending = engine.pendingCount() + (bodies?.pendingCount() ?? 0) + (attachments?.pendingCount() ?? 0);
  const line = statusLine({ status: engine.status, quarantined: engine.quarantine !== null, hold: engine.hold, pending, online });
  const email = me?.user?.email || desktop?.accountEmail || null;
  const tasks = engine.all("task").filter(isLive).length;
  const notes = engine.all("note").filter(isLive).length;

  return (
    <div className="ready-page">
      {engine.quarantine && (
        <div className="ready-banner" role="alert">
          <Icon name="lock" size={14} className="ready-banner__icon" />
          <p>
            <strong>Signed in as another account.</strong> The data in this {desktop ? "window" : "tab"} belongs to a
            different Hollyvane account, so nothing was synced. Reload to open the signed-in account.
          </p>
          <Button size="sm" onClick={() => window.location.reload()}>
            Reload
          </Button>
        </div>
      )}
      <main className="ready-card" aria-label="Hollyvane">
        <header className="ready-card__head">
          <LogoMark size={36} />
          <div>
            <h1 className="ready-card__title">{email ?? "Hollyvane"}</h1>
            <p className="ready-card__subtitle">
              {desktop ? `${desktop.deviceName} · syncs with ${hostOf(desktop.serverUrl)}` : me ? "Signed in on this browser" : "Working from this device"}
            </p>
          </div>
        </header>
        <PropertyList>
          <PropertyRow label="Sync">
            <span className="ready-status" data-status={engine.status} role="status">
              <Mark mark={line.mark} />
              {line.text}
            </span>
          </PropertyRow>
          <PropertyRow label="On this device">
            {count(tasks, "task", "tasks")} · {count(notes, "note", "notes")}
          </PropertyRow>
        </PropertyList>
        <div className="ready-card__actions">
          <Tooltip label={engine.lastError ?? "Sync now"}>
            <Button
              icon="sync"
              onClick={() => {
                engine.requestSync();
                attachments?.kick();
              }}
              disabled={engine.quarantine !== null}
            >
              Sync now
            </Button>
          </Tooltip>
        </div>
      </main>
    </div>
  );
}
