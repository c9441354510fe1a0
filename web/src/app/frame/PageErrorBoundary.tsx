// The boundary around each page: a page that fails shows a calm panel in its
// place while the navigation keeps working. A change of path resets it.
import { Component, type ErrorInfo, type ReactNode } from "react";
import { Button } from "../../ui/Button";
import { EmptyState } from "../../ui/EmptyState";
import { isChunkLoadError, reportPageFailure } from "./pageErrors";
import "./PageErrorBoundary.css";

interface Props {
  children: ReactNode;
}

interface State {
  error: unknown;
  failed: boolean;
}

export class PageErrorBoundary extends Component<Props, State> {
  override state: State = { error: null, failed: false };

  static getDerivedStateFromError(error: unknown): State {
    return { error, failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    reportPageFailure(error, info.componentStack ?? undefined, navigator.onLine);
  }

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    const reload = () => window.location.reload();
    if (isChunkLoadError(this.state.error)) {
      return (
        <div className="page-failure" role="alert">
          <EmptyState
            icon="sync"
            title="This page didn’t load"
            hint="Probably a hiccup in the connection. Your data is safe on this device."
            action={
              <Button variant="primary" icon="sync" onClick={reload}>
                Reload
              </Button>
            }
          />
        </div>
      );
    }
    return (
      <div className="page-failure" role="alert">
        <EmptyState
          icon="alert"
          title="Something went wrong on this page"
          hint="Your data is safe. Reloading usually fixes it."
          action={
            <div className="page-failure__actions">
              <Button variant="primary" icon="sync" onClick={reload}>
                Reload
              </Button>
              <Button onClick={() => this.setState({ error: null, failed: false })}>Try again</Button>
            </div>
          }
        />
      </div>
    );
  }
}
