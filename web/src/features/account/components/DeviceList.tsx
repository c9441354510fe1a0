// The account's devices, each with its last use, and signing another one
// out. The list reloads when asked (after a change, while a pairing code is
// live).
import { useCallback, useEffect, useState } from "react";
import { isHttpError } from "../../../core/api/errors";
import type { Device, DeviceList as Devices } from "../../../core/api/service";
import { Button, ConfirmDialog, SkeletonLines, toast } from "../../../ui";
import { idleRuleText, lastUseText } from "../model/devices";
import { useAccountActions } from "./accountActions";
import { localDateOf } from "../../../lib/dates/calendar";
import { formatDate, formatTime } from "../../../lib/dates/format";

/** The full local time of a last use, in the user's date and time formats. */
function fullTime(ms: number): string {
  const d = new Date(ms);
  return `${formatDate(localDateOf(ms), { year: true })}, ${formatTime(d.getHours(), d.getMinutes())}`;
}

type Load = { state: "loading" } | { state: "error"; message: string } | { state: "done"; list: Devices; at: number };

export function serviceMessage(error: unknown): string {
  return isHttpError(error) ? error.message : "Can’t reach the server.";
}

export function DeviceList({ online, reloadKey }: { online: boolean; reloadKey: number }) {
  const { api } = useAccountActions();
  const [load, setLoad] = useState<Load>({ state: "loading" });
  const [again, setAgain] = useState(0);
  const [asking, setAsking] = useState<Device | null>(null);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    if (!online) return;
    let live = true;
    api.devices().then(
      (list) => {
        if (live) setLoad({ state: "done", list, at: Date.now() });
      },
      (error: unknown) => {
        if (live) setLoad({ state: "error", message: serviceMessage(error) });
      },
    );
    return () => {
      live = false;
    };
  }, [api, online, reloadKey, again]);

  const reload = useCallback(() => setAgain((n) => n + 1), []);

  const signOut = (device: Device) => {
    setBusy(true);
    api.revokeDevice(device.id).then(
      () => {
        setBusy(false);
        setAsking(null);
        reload();
      },
      (error: unknown) => {
        setBusy(false);
        setAsking(null);
        toast({ title: `Couldn’t sign out “${device.name}”`, description: serviceMessage(error), tone: "danger" });
      },
    );
  };

  if (!online) return <p className="account__muted">The device list needs a connection.</p>;
  if (load.state === "loading") return <SkeletonLines n={2} className="account__skeleton" />;
  if (load.state === "error") {
    return (
      <p className="account__error">
        Couldn’t load devices: {load.message}{" "}
        <Button size="sm" variant="ghost" onClick={reload}>
          Try again
        </Button>
      </p>
    );
  }
  const now = load.at;
  const idle = idleRuleText(load.list.idle_days);
  return (
    <>
      <ul className="account__devices" aria-label="Devices">
        {load.list.devices.map((d) => (
          <li key={d.id} className="account__device">
            <div className="account__device-text">
              <span className="account__device-name">
                {d.name}
                {d.current && " (this device)"}
              </span>
              <span
                className="account__muted"
                title={d.last_seen !== null ? fullTime(d.last_seen * 1000) : undefined}
              >
                {d.kind === "desktop" ? "Desktop app" : "Browser"} · {lastUseText(d.current, d.last_seen, now)}
              </span>
            </div>
            {!d.current && (
              <Button size="sm" variant="danger-ghost" onClick={() => setAsking(d)}>
                Sign out
              </Button>
            )}
          </li>
        ))}
      </ul>
      {idle && <p className="account__muted">{idle}</p>}
      {asking && (
        <ConfirmDialog
          title={`Sign out “${asking.name}”?`}
          description="It stops syncing at once and has to sign in (or pair) again. Its unsynced changes stay on it."
          confirmLabel="Sign out device"
          danger
          busy={busy}
          onConfirm={() => signOut(asking)}
          onCancel={() => setAsking(null)}
        />
      )}
    </>
  );
}
