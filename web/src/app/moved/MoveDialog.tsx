// The blocking dialog a browser shows while the service has moved: it saves
// every pending change here first, then takes the user to the new address.
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import type { RecordEngine } from "../../core/data/engine";
import { pendingWork } from "../../core/sync/flush";
import { syncState } from "../../core/sync/state";
import type { BodySync, UploadSync } from "../../core/sync/seams";
import { Button, Dialog, Icon, LogoMark } from "../../ui";
import { addressAtNewOrigin, handedOverPath } from "./address";
import { isInstalledApp, leftRecently, recordLeft } from "./arrival";
import { drainPending, type DrainProgress } from "./drain";
import { goToNewOrigin, requestHandoff } from "./handoff";
import { hostOf } from "./validMovedTo";
import "./moved.css";

/** After this long with changes still pending, leaving without them is offered. */
export const OFFER_SKIP_AFTER_MS = 20_000;

type Phase = { kind: "saving" } | { kind: "leaving" } | { kind: "ready"; reason: "installed" | "bounced" };

export interface MoveDialogProps {
  address: string;
  engine: RecordEngine;
  bodies: BodySync | null;
  attachments: UploadSync | null;
}

export function MoveDialog({ address, engine, bodies, attachments }: MoveDialogProps) {
  const host = hostOf(address);
  const installed = useState(() => isInstalledApp())[0];
  const [phase, setPhase] = useState<Phase>({ kind: "saving" });
  const [progress, setProgress] = useState<DrainProgress | null>(null);
  const [confirmSkip, setConfirmSkip] = useState(false);
  const leaving = useRef(false);

  const leave = async (): Promise<void> => {
    if (leaving.current) return;
    leaving.current = true;
    setPhase({ kind: "leaving" });
    const handoff = await requestHandoff(address);
    recordLeft();
    goToNewOrigin({
      url: addressAtNewOrigin(address, window.location),
      path: handedOverPath(window.location),
      handoff,
      newTab: installed,
    });
    if (installed) {
      leaving.current = false;
      setPhase({ kind: "ready", reason: "installed" });
    }
  };
  const leaveRef = useRef(leave);
  useLayoutEffect(() => {
    leaveRef.current = leave;
  });

  useEffect(() => {
    const controller = new AbortController();
    drainPending(
      { ...pendingWork(engine, bodies, attachments), now: () => Date.now() },
      (p) => {
        if (!controller.signal.aborted) setProgress(p);
      },
      controller.signal,
    ).then((done) => {
      if (!done || controller.signal.aborted) return;
      if (installed) setPhase({ kind: "ready", reason: "installed" });
      else if (leftRecently()) setPhase({ kind: "ready", reason: "bounced" });
      else void leaveRef.current();
    });
    return () => controller.abort();
  }, [engine, bodies, attachments, installed]);

  const stuck = phase.kind === "saving" && progress !== null && progress.pending > 0 && progress.waited >= OFFER_SKIP_AFTER_MS;
  const offline = progress !== null && !progress.online && progress.pending > 0;

  return (
    <Dialog onClose={() => undefined} label="Hollyvane has moved" size="sm" position="middle" role="alertdialog">
      <div className="move-dialog">
        <LogoMark size={40} />
        <h2 className="move-dialog__title">Hollyvane has moved</h2>
        <p>It now lives at {host}. If it asks, sign in there once more: everything you have is there too.</p>
        {phase.kind === "saving" && (
          <p className="move-dialog__status" role="status">
            {offline ? (
              <>
                <Icon name="sync" size={16} />
                You’re offline. Your changes are safe on this device and are saved once you’re back online; then you move.
              </>
            ) : (
              <>
                <Icon name="sync" size={16} className="move-dialog__spin" />
                Saving your changes first…
              </>
            )}
          </p>
        )}
        {phase.kind === "leaving" && (
          <p className="move-dialog__status" role="status">
            <Icon name="check" size={16} />
            All saved. Taking you there…
          </p>
        )}
        {phase.kind === "ready" && (
          <>
            <p className="move-dialog__status" role="status">
              <Icon name="check" size={16} />
              All saved.
            </p>
            {phase.reason === "installed" && (
              <p>
                This installed app stays at the old address. Open {host} in your browser and install Hollyvane from there,
                then you can remove this one.
              </p>
            )}
            <Button variant="primary" size="lg" icon="external" onClick={() => void leave()} autoFocus>
              Open {host}
            </Button>
          </>
        )}
        {stuck && (
          <div className="move-dialog__stuck">
            <p>
              Some changes haven’t reached the server yet{syncState(engine).lastError ? ` (${syncState(engine).lastError})` : ""}. Keeping this
              page open lets them try again.
            </p>
            {!confirmSkip ? (
              <Button variant="ghost" onClick={() => setConfirmSkip(true)}>
                Go without them…
              </Button>
            ) : (
              <>
                <p>
                  Changes that haven’t been saved stay in this browser at the old address, and won’t be at {host}. Come back
                  here later to save them.
                </p>
                <Button variant="danger" onClick={() => void leave()}>
                  Go anyway
                </Button>
              </>
            )}
          </div>
        )}
      </div>
    </Dialog>
  );
}
