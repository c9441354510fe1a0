// A short yes/no question. Destructive ones start on "Cancel", so a stray
// Enter never deletes anything.
import { useId, type ReactNode } from "react";
import { Button } from "./Button";
import { Dialog } from "./Dialog";
import "./ConfirmDialog.css";

export interface ConfirmDialogProps {
  title: string;
  description?: ReactNode;
  confirmLabel: string;
  danger?: boolean;
  busy?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

export function ConfirmDialog({
  title,
  description,
  confirmLabel,
  danger = false,
  busy = false,
  onConfirm,
  onCancel,
}: ConfirmDialogProps) {
  const descriptionId = useId();
  return (
    <Dialog
      onClose={() => {
        if (!busy) onCancel();
      }}
      label={title}
      size="sm"
      position="middle"
      role={danger ? "alertdialog" : "dialog"}
      describedBy={description ? descriptionId : undefined}
    >
      <div className="ui-confirm">
        <h2 className="ui-confirm__title">{title}</h2>
        {description && (
          <div id={descriptionId} className="ui-confirm__description">
            {description}
          </div>
        )}
        <div className="ui-confirm__buttons">
          <Button variant="ghost" onClick={onCancel} disabled={busy} autoFocus={danger}>
            Cancel
          </Button>
          <Button variant={danger ? "danger" : "primary"} onClick={onConfirm} busy={busy} autoFocus={!danger}>
            {confirmLabel}
          </Button>
        </div>
      </div>
    </Dialog>
  );
}
