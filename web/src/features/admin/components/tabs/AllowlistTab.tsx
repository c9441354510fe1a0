// Who may sign up: the invitation form, the allowlist, and the waitlist of
// people who asked to hear when there is room.
import { useId, useState } from "react";
import { Button, ConfirmDialog, EmptyState, IconButton, Input, toast } from "../../../../ui";
import { formatCount, formatDate } from "../../model/display";
import { listOf } from "../../model/read";
import {
  decideInvite,
  readAllowlistEntry,
  readWaitlistEntry,
  reasonLabel,
  type AllowlistEntry,
  type WaitlistEntry,
} from "../../model/users";
import { LoadError, RowSkeletons, Section, Tag } from "../bits";
import { useAdmin } from "../context";
import { useAction } from "../useAction";
import { useAdminData } from "../useAdminData";

const MAX_NOTE = 200;

export default function AllowlistTab() {
  const { api } = useAdmin();
  const allowlist = useAdminData(async () => listOf(await api.allowlist(), readAllowlistEntry).sort((a, b) => (b.added_at ?? 0) - (a.added_at ?? 0)));
  const waitlist = useAdminData(async () => listOf(await api.waitlist(), readWaitlistEntry));
  return (
    <div className="admin-stack">
      <InviteForm list={allowlist.data ?? []} onAdded={allowlist.reload} />
      <Allowlist data={allowlist} />
      <Waitlist data={waitlist} onInvited={allowlist.reload} />
    </div>
  );
}

function InviteForm({ list, onAdded }: { list: AllowlistEntry[]; onAdded: () => void }) {
  const { api } = useAdmin();
  const { busy, run } = useAction();
  const [email, setEmail] = useState("");
  const [note, setNote] = useState("");
  const [invalid, setInvalid] = useState(false);
  const errorId = useId();

  const submit = async () => {
    const decision = decideInvite(email, note, list);
    if (decision.kind === "invalid") {
      setInvalid(true);
      return;
    }
    if (decision.kind === "already") {
      const e = decision.entry;
      toast({ title: `${e.email} is already on the list`, description: `Invited ${formatDate(e.added_at)}${e.note ? ` · ${e.note}` : ""}` });
      setEmail("");
      setNote("");
      return;
    }
    const ok = await run("add", async () => {
      await api.allow(decision.email, decision.note);
      return true;
    }, "Couldn’t add the email");
    if (!ok) return;
    toast({ title: decision.listed ? `Note updated for ${decision.email}` : `${decision.email} can now sign up`, tone: "success" });
    setEmail("");
    setNote("");
    onAdded();
  };

  return (
    <Section title="Invite someone" icon="plus">
      <form
        className="admin-invite"
        noValidate
        onSubmit={(e) => {
          e.preventDefault();
          void submit();
        }}
      >
        <Input
          type="email"
          aria-label="Email"
          placeholder="name@example.com"
          value={email}
          aria-invalid={invalid || undefined}
          aria-describedby={invalid ? errorId : undefined}
          onChange={(e) => {
            setEmail(e.target.value);
            setInvalid(false);
          }}
          className="admin-invite__email"
        />
        <Input
          aria-label="Note (who they are), optional"
          placeholder="Note (who they are), optional"
          maxLength={MAX_NOTE}
          value={note}
          onChange={(e) => setNote(e.target.value)}
          className="admin-invite__note"
        />
        <Button type="submit" variant="primary" icon="plus" busy={busy === "add"}>
          Add
        </Button>
      </form>
      {invalid && (
        <p id={errorId} className="admin-danger admin-small" role="alert">
          That doesn’t look like an email address.
        </p>
      )}
      <p className="admin-muted admin-small">They sign in with this Google account. Removing an email later doesn’t delete an account that already signed up.</p>
    </Section>
  );
}

function Allowlist({ data }: { data: ReturnType<typeof useAdminData<AllowlistEntry[]>> }) {
  const { api } = useAdmin();
  const { busy, run } = useAction();
  const [pending, setPending] = useState<AllowlistEntry | null>(null);
  const list = data.data ?? [];
  const waiting = list.filter((e) => e.signed_up_user_id === null).length;

  const remove = async (e: AllowlistEntry) => {
    const ok = await run("remove", async () => {
      await api.disallow(e.email);
      return true;
    }, "Couldn’t remove the email");
    setPending(null);
    if (!ok) return;
    toast({ title: `${e.email} removed from the allowlist`, tone: "success" });
    data.reload();
  };

  return (
    <Section title="Allowlist" icon="list">
      {data.error ? (
        <LoadError text={data.error} onRetry={data.reload} />
      ) : !data.data ? (
        <RowSkeletons n={3} />
      ) : list.length === 0 ? (
        <EmptyState compact icon="users" title="Nobody on the allowlist yet" hint="Add an email above to invite someone." />
      ) : (
        <>
          <p className="admin-muted admin-small">
            {formatCount(list.length)} {list.length === 1 ? "email" : "emails"} · {formatCount(waiting)} not signed up yet
          </p>
          <ul className="admin-list">
            {list.map((e) => (
              <li key={e.email} className="admin-list__row">
                <div className="admin-list__main">
                  <div className="admin-strong">{e.email}</div>
                  <div className="admin-muted admin-small">
                    {e.note && `${e.note} · `}added {formatDate(e.added_at)}
                  </div>
                </div>
                {e.signed_up_user_id !== null ? (
                  <Tag icon="check" tone="ok">
                    Signed up
                  </Tag>
                ) : (
                  <Tag icon="clock" tone="muted">
                    Not yet
                  </Tag>
                )}
                <IconButton icon="trash" label={`Remove ${e.email}`} size="sm" onClick={() => setPending(e)} />
              </li>
            ))}
          </ul>
        </>
      )}
      {pending && (
        <ConfirmDialog
          title={`Remove ${pending.email}?`}
          description={
            pending.signed_up_user_id !== null
              ? "Their account stays and keeps working; they just couldn’t sign up again if it were deleted. To stop access, disable the user instead."
              : "They won’t be able to sign up."
          }
          confirmLabel="Remove"
          danger
          busy={busy === "remove"}
          onCancel={() => setPending(null)}
          onConfirm={() => void remove(pending)}
        />
      )}
    </Section>
  );
}

function Waitlist({ data, onInvited }: { data: ReturnType<typeof useAdminData<WaitlistEntry[]>>; onInvited: () => void }) {
  const { api } = useAdmin();
  const { busy, run } = useAction();
  const [pending, setPending] = useState<WaitlistEntry | null>(null);
  const list = data.data ?? [];

  const invite = async (e: WaitlistEntry) => {
    const ok = await run(`invite:${e.email}`, async () => {
      await api.allow(e.email, "from the waitlist");
      return true;
    }, "Couldn’t invite them");
    if (!ok) return;
    toast({ title: `${e.email} can now sign up`, description: "Let them know by email.", tone: "success" });
    data.reload();
    onInvited();
  };
  const remove = async (e: WaitlistEntry) => {
    const ok = await run("remove", async () => {
      await api.removeFromWaitlist(e.email);
      return true;
    }, "Couldn’t remove them");
    setPending(null);
    if (!ok) return;
    toast({ title: `${e.email} removed from the waitlist`, tone: "success" });
    data.reload();
  };

  return (
    <Section title="Waitlist" icon="clock">
      {data.error ? (
        <LoadError text={data.error} onRetry={data.reload} />
      ) : !data.data ? (
        <RowSkeletons n={3} />
      ) : list.length === 0 ? (
        <p className="admin-muted">Nobody is waiting.</p>
      ) : (
        <>
          <p className="admin-muted admin-small">{formatCount(list.length)} waiting · they asked to hear when there’s room; nothing else is stored about them.</p>
          <ul className="admin-list">
            {list.map((e) => (
              <li key={e.email} className="admin-list__row">
                <div className="admin-list__main">
                  <div className="admin-strong">{e.email}</div>
                  <div className="admin-muted admin-small">
                    {reasonLabel(e.reason)} · {formatDate(e.added_at)}
                  </div>
                </div>
                {e.user_id !== null ? (
                  <Tag icon="check" tone="ok">
                    Signed up
                  </Tag>
                ) : e.invited ? (
                  <Tag icon="check" tone="muted">
                    Invited
                  </Tag>
                ) : (
                  <Button size="sm" icon="plus" busy={busy === `invite:${e.email}`} onClick={() => void invite(e)}>
                    Invite
                  </Button>
                )}
                <IconButton icon="trash" label={`Remove ${e.email} from the waitlist`} size="sm" onClick={() => setPending(e)} />
              </li>
            ))}
          </ul>
        </>
      )}
      {pending && (
        <ConfirmDialog
          title={`Remove ${pending.email}?`}
          description="Their email is deleted from the waitlist. It doesn’t stop them signing up."
          confirmLabel="Remove"
          danger
          busy={busy === "remove"}
          onCancel={() => setPending(null)}
          onConfirm={() => void remove(pending)}
        />
      )}
    </Section>
  );
}
