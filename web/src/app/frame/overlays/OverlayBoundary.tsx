// The boundary around an overlay (the palette, a dialog, the task sheet): one
// that fails while rendering is closed, says so in a toast and is reported
// like a failed page. The page under it keeps running with its unsaved state;
// without this boundary the failure would reach the application's top one.
import { Component, type ErrorInfo, type ReactNode } from "react";
import { toast } from "../../../ui/toast";
import { overlayFailureToast, reportOverlayFailure } from "../pageErrors";

interface Props {
  children: ReactNode;
  /** Closes the overlay, so that its request does not fail again at once. */
  onFailure?: () => void;
  /** After a failure the overlay renders again once this changes: a new request, another page. */
  resetKey?: unknown;
}

interface State {
  failed: boolean;
  resetKey: unknown;
}

export class OverlayBoundary extends Component<Props, State> {
  override state: State = { failed: false, resetKey: this.props.resetKey };

  static getDerivedStateFromError(): Partial<State> {
    return { failed: true };
  }

  static getDerivedStateFromProps(props: Props, state: State): Partial<State> | null {
    return Object.is(props.resetKey, state.resetKey) ? null : { failed: false, resetKey: props.resetKey };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    const online = navigator.onLine;
    reportOverlayFailure(error, info.componentStack ?? undefined, online);
    try {
      this.props.onFailure?.();
    } catch (failure) {
      console.warn("Hollyvane: couldn't close a failed overlay", failure);
    }
    toast(overlayFailureToast(error, online));
  }

  override render(): ReactNode {
    return this.state.failed ? null : this.props.children;
  }
}
