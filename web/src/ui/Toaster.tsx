// Shows the toasts, bottom centre, above the phone tab bar, the timer bar
// and any bottom bars. Mounted once by the frame.
import { useSyncExternalStore } from "react";
import { createPortal } from "react-dom";
import { Icon } from "./Icon";
import { IconButton } from "./Button";
import { dismissToast, pauseToast, subscribeToasts, toastsShown, type Toast } from "./toast";
import { cx } from "./cx";
import "./Toaster.css";

function ToastStrip({ toast }: { toast: Toast }) {
  const { id, tone, title, description, action } = toast;
  return (
    <div
      role={tone === "danger" ? "alert" : "status"}
      className={cx("ui-toast", "animate-toast-in", `ui-toast--${tone}`)}
      onPointerEnter={() => pauseToast(id, "hover", true)}
      onPointerLeave={() => pauseToast(id, "hover", false)}
      onFocus={() => pauseToast(id, "focus", true)}
      onBlur={(e) => {
        if (!e.currentTarget.contains(e.relatedTarget as Node | null)) pauseToast(id, "focus", false);
      }}
    >
      {tone === "danger" && <Icon name="alert" className="ui-toast__icon ui-toast__icon--danger" />}
      {tone === "success" && <Icon name="check" className="ui-toast__icon ui-toast__icon--success" />}
      <div className="ui-toast__text">
        <div className="ui-toast__title">{title}</div>
        {description && <div className="ui-toast__description">{description}</div>}
      </div>
      {action && (
        <button
          type="button"
          className="ui-toast__action"
          onClick={() => {
            dismissToast(id);
            action.run();
          }}
        >
          {action.label}
        </button>
      )}
      <IconButton
        label="Dismiss"
        icon="close"
        size="sm"
        noTooltip
        className="ui-toast__dismiss"
        onClick={() => dismissToast(id)}
      />
    </div>
  );
}

export function Toaster() {
  const toasts = useSyncExternalStore(subscribeToasts, toastsShown, toastsShown);
  if (typeof document === "undefined") return null;
  return createPortal(
    <div className="ui-toaster" aria-live="polite">
      {toasts.map((t) => (
        <ToastStrip key={t.id} toast={t} />
      ))}
    </div>,
    document.body,
  );
}
