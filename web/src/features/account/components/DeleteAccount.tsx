// Deleting the account. The desktop sends it to the web, where a fresh
// Google sign-in comes first; a browser walks through explain → reauth →
// confirm, and lands on the sign-in page's "account was deleted" note.
import { useEffect, useId, useState } from "react";
import type { Me } from "../../../core/api/service";
import { Button, Dialog, DialogBody, DialogFooter, DialogHeader, Input, buttonClass } from "../../../ui";
import { deletionFailure, emailMatches, readReauthReturn, reauthUrl, type DeleteStep, type StepMessage } from "../model/deletion";
import { useAccountActions } from "./accountActions";
import { ExportControl } from "./ExportRow";

export const PRIVACY_CONTACT = "privacy@hollyvane.app";

export function DesktopDeleteAccount({ serverUrl }: { serverUrl: string }) {
  const link = `${serverUrl.replace(/\/+$/, "")}/settings?section=account#settings-delete-account`;
  const [copied, setCopied] = useState(false);
  return (
    <div className="account__stack">
      <p>Delete your account from Hollyvane on the web: it asks you to sign in with Google again first. Open this page in your browser:</p>
      <code className="account__link">{link}</code>
      <Button
        size="sm"
        icon="copy"
        onClick={() => {
          void navigator.clipboard?.writeText(link).then(
            () => setCopied(true),
            () => undefined,
          );
        }}
      >
        {copied ? "Copied" : "Copy link"}
      </Button>
    </div>
  );
}

export function BrowserDeleteAccount({ me, online }: { me: Me | null; online: boolean }) {
  const user = me?.user ?? null;
  const owner = user?.role === "owner";
  // Back from the fresh sign-in: the flow opens where it left off.
  const [flow, setFlow] = useState<StepMessage | null>(() => {
    const { open } = readReauthReturn(window.location.href);
    return open && user && !owner ? open : null;
  });

  // The parameters leave the address without a reload.
  useEffect(() => {
    const { cleaned } = readReauthReturn(window.location.href);
    if (cleaned !== null) window.history.replaceState(window.history.state, "", cleaned);
  }, []);

  if (!user) return <p>This server has no accounts to delete.</p>;
  return (
    <div className="account__stack">
      <div className="account__row-action">
        <Button variant="danger-ghost" disabled={owner || !online} onClick={() => setFlow({ step: "explain", message: null })}>
          Delete account…
        </Button>
        {!online && <span className="account__muted">Needs a connection.</span>}
      </div>
      {owner && (
        <p className="account__muted">This is the owner account: it runs this Hollyvane server, so it can’t be deleted here.</p>
      )}
      {flow && <DeleteAccountFlow email={user.email} online={online} start={flow} onClose={() => setFlow(null)} />}
    </div>
  );
}

const LABELS: Record<DeleteStep, string> = {
  explain: "Delete your Hollyvane account?",
  reauth: "Confirm it’s you",
  confirm: "Delete your account for good?",
};

export function DeleteAccountFlow({ email, online, start, onClose }: { email: string; online: boolean; start: StepMessage; onClose: () => void }) {
  const { api, forgetDeleted, account, leave } = useAccountActions();
  const [{ step, message }, setState] = useState<StepMessage>(start);
  const [typed, setTyped] = useState("");
  const [busy, setBusy] = useState(false);
  const inputId = useId();

  const remove = () => {
    setBusy(true);
    api.deleteAccount(typed).then(
      async () => {
        await forgetDeleted(account).catch((error: unknown) => console.warn("Hollyvane: couldn't remove local data", error));
        leave("/?login_error=account_deleted");
      },
      (error: unknown) => {
        setBusy(false);
        setState(deletionFailure(error));
      },
    );
  };

  const alert = message && (
    <p className="account__error" role="alert">
      {message}
    </p>
  );

  return (
    <Dialog
      label={LABELS[step]}
      size="md"
      position="middle"
      role={step === "confirm" ? "alertdialog" : "dialog"}
      onClose={() => {
        if (!busy) onClose();
      }}
    >
      <DialogHeader title={LABELS[step]} />
      {step === "explain" && (
        <>
          <DialogBody>
            <ul className="account__list">
              <li>Your notes, tasks, projects, events, settings and attached files are deleted from Hollyvane.</li>
              <li>Every device and browser is signed out, and Hollyvane’s access to your Google account is removed.</li>
              <li>
                The server keeps the data for 30 days in case of a mistake (write to{" "}
                <a href={`mailto:${PRIVACY_CONTACT}?subject=${encodeURIComponent("Hollyvane account")}`}>{PRIVACY_CONTACT}</a>
                ), then erases it.
              </li>
              <li>
                The files Hollyvane put in your Google Drive’s Hollyvane folder stay yours. Delete that folder in Drive if you
                want them gone.
              </li>
              <li>Signing up again later starts a new, empty account.</li>
            </ul>
            <div className="account__box">
              <strong>Want a copy first?</strong>
              <p className="account__muted">A ZIP of your notes (Markdown), tasks (JSON and a spreadsheet), files and settings.</p>
              <ExportControl online={online} desktop={false} />
            </div>
            {alert}
          </DialogBody>
          <DialogFooter>
            <Button variant="ghost" onClick={onClose}>
              Cancel
            </Button>
            <Button variant="danger" onClick={() => setState({ step: "reauth", message: null })}>
              Continue
            </Button>
          </DialogFooter>
        </>
      )}
      {step === "reauth" && (
        <>
          <DialogBody>
            <p>
              To keep someone else from deleting your account, sign in with Google again as {email}. You’ll come back here to
              finish.
            </p>
            {alert}
          </DialogBody>
          <DialogFooter>
            <Button variant="ghost" onClick={onClose}>
              Cancel
            </Button>
            <a className={buttonClass({ variant: "primary" })} href={reauthUrl(api.googleStartUrl(), "account")}>
              Sign in with Google
            </a>
          </DialogFooter>
        </>
      )}
      {step === "confirm" && (
        <form
          onSubmit={(e) => {
            e.preventDefault();
            if (!busy && emailMatches(typed, email)) remove();
          }}
        >
          <DialogBody>
            <p>Everything in this account goes now; after 30 days it can’t be brought back at all.</p>
            <label htmlFor={inputId} className="account__label">
              Type your email to confirm
            </label>
            <Input
              id={inputId}
              value={typed}
              placeholder={email}
              autoComplete="off"
              spellCheck={false}
              onChange={(e) => setTyped(e.target.value)}
            />
            {alert}
          </DialogBody>
          <DialogFooter>
            <Button variant="ghost" onClick={onClose} disabled={busy}>
              Cancel
            </Button>
            <Button type="submit" variant="danger" icon="trash" disabled={!emailMatches(typed, email) || busy}>
              {busy ? "Deleting…" : "Delete my account"}
            </Button>
          </DialogFooter>
        </form>
      )}
    </Dialog>
  );
}

