// The error boundary around the whole application: a failure while
// rendering outside a page's own boundary ends here.
import { Component, type ErrorInfo, type ReactNode } from "react";
import { Button, Icon } from "../../ui";
import { ScreenCard } from "./ScreenCard";

interface State {
  failed: boolean;
}

export class TopBoundary extends Component<{ children: ReactNode; onCrash?: (error: unknown, componentStack: string) => void }, State> {
  override state: State = { failed: false };

  static getDerivedStateFromError(): State {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    const stack = info.componentStack ?? "";
    console.error("Hollyvane failed", error, stack);
    try {
      this.props.onCrash?.(error, stack);
    } catch {
      // Reporting must never make things worse.
    }
  }

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    return (
      <ScreenCard narrow label="Hollyvane ran into a problem">
        <div className="boot-card__head">
          <span className="boot-bubble boot-bubble--danger" aria-hidden="true">
            <Icon name="alert" size={22} />
          </span>
          <h1 className="boot-card__title">Hollyvane ran into a problem</h1>
          <p className="boot-card__lead">Your data is safe on this device. Reloading usually fixes it.</p>
        </div>
        <div className="boot-card__actions">
          <Button variant="primary" size="lg" icon="sync" onClick={() => window.location.reload()}>
            Reload
          </Button>
        </div>
      </ScreenCard>
    );
  }
}
