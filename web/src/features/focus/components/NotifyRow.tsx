// The ADHD-mode settings row for timer notifications: what the browser
// allows, or a button to ask.
import { useEngine } from "../../../bindings/engineContext";
import { Button } from "../../../ui/Button";
import { askForNotifications, useNotifyState } from "./notify";

const TEXTS = {
  unsupported: "Not in this browser; the app still tells you.",
  granted: "On, while Hollyvane isn’t in view.",
  denied: "Blocked in the browser’s site settings; the app still tells you.",
} as const;

export function NotifyRow() {
  const engine = useEngine();
  const state = useNotifyState();
  if (state === "unsupported" || state === "granted" || state === "denied") return <span className="focus-notify-row">{TEXTS[state]}</span>;
  return (
    <Button size="sm" variant="secondary" onClick={() => void askForNotifications(engine.now())}>
      Allow notifications
    </Button>
  );
}
