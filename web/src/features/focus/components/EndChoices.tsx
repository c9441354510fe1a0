// The buttons once a timer's time is up, primary first, and the
// notification prompt under them.
import { useEngine } from "../../../bindings/engineContext";
import { Button } from "../../../ui/Button";
import type { SessionView } from "../../progress";
import { applyEndChoice, taskGone } from "../model/actions";
import { endChoices } from "../model/timer";
import { openWhatNext } from "./focusStore";
import { askForNotifications, declineNotifications, useNotifyState } from "./notify";

const fail = (error: unknown) => console.error("Hollyvane: couldn't end the timer", error);

export function EndChoices({ session, size = "md" }: { session: SessionView; size?: "sm" | "md" | "lg" }) {
  const engine = useEngine();
  const gone = session.kind === "break" && taskGone(engine, session.taskId);
  return (
    <div className="focus-end-choices">
      {endChoices(session.kind, gone).map((option, i) => (
        <Button
          key={option.choice}
          size={size}
          variant={i === 0 ? "primary" : "secondary"}
          onClick={() => {
            applyEndChoice(engine, session, option.choice)
              .then((outcome) => {
                if (outcome === "what-next") openWhatNext();
              })
              .catch(fail);
          }}
        >
          {option.label}
        </Button>
      ))}
    </div>
  );
}

export function NotifyPrompt() {
  const engine = useEngine();
  const state = useNotifyState();
  if (state !== "ask") return null;
  return (
    <div className="focus-notify-prompt">
      <span>Want a notification next time, even in another tab?</span>
      <span className="focus-notify-prompt__buttons">
        <Button size="sm" variant="secondary" onClick={() => void askForNotifications(engine.now())}>
          Yes, please
        </Button>
        <Button size="sm" variant="ghost" onClick={declineNotifications}>
          Not now
        </Button>
      </span>
    </div>
  );
}
