// Boot could not reach a usable state: waiting for a connection (an offline
// start with nothing to show), or a failure while starting.
import { Button, Icon } from "../../ui";
import { ScreenCard } from "./ScreenCard";

export interface StartErrorProps {
  message: string;
  offline: boolean;
  onRetry: () => void;
}

export function StartError({ message, offline, onRetry }: StartErrorProps) {
  const title = offline ? "Waiting for a connection" : "Hollyvane couldn’t start";
  return (
    <ScreenCard narrow label={title}>
      <div className="boot-card__head">
        <span className={offline ? "boot-bubble" : "boot-bubble boot-bubble--danger"} aria-hidden="true">
          <Icon name={offline ? "sync" : "alert"} size={22} />
        </span>
        <h1 className="boot-card__title">{title}</h1>
        <p className="boot-card__lead">{message}</p>
      </div>
      <div className="boot-card__actions">
        <Button variant="primary" size="lg" icon="sync" onClick={onRetry}>
          Try again
        </Button>
      </div>
    </ScreenCard>
  );
}
