// A pairing code for a desktop app: shown with its countdown until it runs
// out, while the device list reloads every 5 s so the new desktop appears.
import { useEffect, useRef, useState } from "react";
import { Button, IconButton, toast } from "../../../ui";
import { countdownText, liveCode, secondsLeft, type LiveCode } from "../model/pairCode";
import { useAccountActions } from "./accountActions";
import { serviceMessage } from "./DeviceList";

export const RELOAD_EVERY_MS = 5000;

export function PairCodePanel({ onReload }: { onReload: () => void }) {
  const { api } = useAccountActions();
  const [code, setCode] = useState<LiveCode | null>(null);
  const [busy, setBusy] = useState(false);
  const [now, setNow] = useState(() => Date.now());
  const panel = useRef<HTMLDivElement | null>(null);
  const left = code ? secondsLeft(code, now) : 0;
  const live = code !== null && left > 0;

  const request = () => {
    setBusy(true);
    api.pairCode().then(
      (reply) => {
        setBusy(false);
        const at = Date.now();
        setNow(at);
        setCode(liveCode(reply.code, reply.expires_in, at));
      },
      (error: unknown) => {
        setBusy(false);
        toast({ title: "Couldn’t get a pairing code", description: serviceMessage(error), tone: "danger" });
      },
    );
  };

  useEffect(() => {
    if (code) panel.current?.focus();
  }, [code]);

  // The ticks and reloads stop at expiry and when the panel goes.
  useEffect(() => {
    if (!live) return;
    const tick = setInterval(() => setNow(Date.now()), 1000);
    const reload = setInterval(onReload, RELOAD_EVERY_MS);
    return () => {
      clearInterval(tick);
      clearInterval(reload);
    };
  }, [live, onReload]);

  if (!code) {
    return (
      <Button icon="link" onClick={request} busy={busy}>
        Pair a desktop app
      </Button>
    );
  }
  return (
    <div className="account__pair" ref={panel} tabIndex={-1} role="group" aria-label="Pairing code">
      {live ? (
        <p className="account__pair-text">
          Enter <code className="account__code">{code.code}</code> in the desktop app. It works once · {countdownText(left)} left
        </p>
      ) : (
        <p className="account__pair-text">That code has expired.</p>
      )}
      <div className="account__pair-actions">
        {live ? (
          <Button
            size="sm"
            icon="copy"
            onClick={() => {
              void navigator.clipboard?.writeText(code.code).then(
                () => toast({ title: "Code copied", tone: "success" }),
                () => undefined,
              );
            }}
          >
            Copy
          </Button>
        ) : (
          <Button size="sm" onClick={request} busy={busy}>
            Get a new code
          </Button>
        )}
        <IconButton label="Done with the code" icon="close" size="sm" onClick={() => setCode(null)} />
      </div>
    </div>
  );
}
