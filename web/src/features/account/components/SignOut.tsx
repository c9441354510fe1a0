// Signing out. A browser removes this account's data after telling the
// service; when the service cannot be told, it says so and asks before
// removing anything. A desktop signs out through its shell, keeping or
// removing the data stored on it.
import { useState } from "react";
import { errorText } from "../../../lib/errorText";
import { Button, Checkbox, ConfirmDialog, Dialog } from "../../../ui";
import { pendingText } from "../model/devices";
import { useAccountActions } from "./accountActions";

export function BrowserSignOut({ pending }: { pending: number }) {
  const { signOutBrowser, leave } = useAccountActions();
  const [open, setOpen] = useState(false);
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState<{ error: unknown; answer: (yes: boolean) => void } | null>(null);

  const confirm = () => {
    setBusy(true);
    signOutBrowser(
      (error) =>
        new Promise<boolean>((answer) => {
          setFailed({ error, answer });
        }),
    ).then(
      (removed) => {
        setFailed(null);
        setBusy(false);
        if (removed) leave("/");
        else setOpen(false);
      },
      () => {
        setBusy(false);
        setOpen(false);
      },
    );
  };

  return (
    <>
      <Button variant="danger-ghost" onClick={() => setOpen(true)}>
        Sign out…
      </Button>
      {open && !failed && (
        <ConfirmDialog
          title="Sign out of Hollyvane?"
          description={
            <>
              <p>Hollyvane’s data is removed from this browser; it stays on the server and your other devices.</p>
              {pending > 0 && <p className="account__warning">{pendingText(pending)} will be lost.</p>}
            </>
          }
          confirmLabel="Sign out"
          danger
          busy={busy}
          onConfirm={confirm}
          onCancel={() => setOpen(false)}
        />
      )}
      {failed && (
        <ConfirmDialog
          title="The server couldn’t be told"
          description={`Signing out didn’t reach the server (${errorText(failed.error)}), so this browser may stay signed in there. Remove Hollyvane’s data from this browser anyway?`}
          confirmLabel="Remove data"
          danger
          onConfirm={() => failed.answer(true)}
          onCancel={() => failed.answer(false)}
        />
      )}
    </>
  );
}

export function DesktopSignOut({ pending }: { pending: number }) {
  const { signOutDesktop, account, leave } = useAccountActions();
  const [open, setOpen] = useState(false);
  const [remove, setRemove] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const confirm = () => {
    setBusy(true);
    setError(null);
    signOutDesktop(remove, account).then(
      () => leave("/"),
      (failure: unknown) => {
        setBusy(false);
        setError(`Couldn't sign out: ${errorText(failure)}`);
      },
    );
  };

  return (
    <>
      <Button variant="danger-ghost" onClick={() => setOpen(true)}>
        Sign out of this computer…
      </Button>
      {open && (
        <Dialog label="Sign this computer out?" size="sm" position="middle" role="alertdialog" onClose={() => !busy && setOpen(false)}>
          <div className="ui-confirm">
            <h2 className="ui-confirm__title">Sign this computer out?</h2>
            <div className="ui-confirm__description">
              <p>It stops syncing until you pair it again.</p>
              <Checkbox checked={remove} onChange={setRemove} label="Also remove the notes and tasks stored on this computer" />
              {pending > 0 &&
                (remove ? (
                  <p className="account__warning">{pendingText(pending)} and will be lost.</p>
                ) : (
                  <p>{pendingText(pending)}; they stay on this computer and sync after you pair again.</p>
                ))}
              {error && (
                <p className="account__error" role="alert">
                  {error}
                </p>
              )}
            </div>
            <div className="ui-confirm__buttons">
              <Button variant="ghost" onClick={() => setOpen(false)} disabled={busy}>
                Cancel
              </Button>
              <Button variant="danger" onClick={confirm} disabled={busy}>
                {busy ? "Signing out…" : remove ? "Sign out and remove data" : "Sign out"}
              </Button>
            </div>
          </div>
        </Dialog>
      )}
    </>
  );
}
