// A confirmation that asks for the account's address to be typed: the
// danger button works only when the text matches it.
import { useId, useState } from "react";
import { Button, Dialog, Input } from "../../../ui";
import { typedMatches } from "../model/users";

export interface TypedConfirmProps {
  title: string;
  text: string;
  address: string;
  confirmLabel: string;
  busy?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

export function TypedConfirm({ title, text, address, confirmLabel, busy = false, onConfirm, onCancel }: TypedConfirmProps) {
  const [typed, setTyped] = useState("");
  const fieldId = useId();
  const describedBy = useId();
  const ok = typedMatches(typed, address);
  return (
    <Dialog onClose={() => !busy && onCancel()} label={title} size="sm" position="middle" role="alertdialog" describedBy={describedBy}>
      <form
        className="ui-confirm"
        onSubmit={(e) => {
          e.preventDefault();
          if (ok && !busy) onConfirm();
        }}
      >
        <h2 className="ui-confirm__title">{title}</h2>
        <p id={describedBy} className="ui-confirm__description">
          {text}
        </p>
        <label htmlFor={fieldId} className="admin-typed__label">
          Type the email to confirm
        </label>
        <Input
          id={fieldId}
          value={typed}
          onChange={(e) => setTyped(e.target.value)}
          placeholder={address}
          autoComplete="off"
          spellCheck={false}
          autoCapitalize="off"
          autoFocus
        />
        <div className="ui-confirm__buttons">
          <Button variant="ghost" onClick={onCancel} disabled={busy}>
            Cancel
          </Button>
          <Button type="submit" variant="danger" disabled={!ok} busy={busy}>
            {confirmLabel}
          </Button>
        </div>
      </form>
    </Dialog>
  );
}
