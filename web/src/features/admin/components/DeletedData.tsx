// Deleted accounts' data, waiting 30 days in the trash; it can be removed
// for good at once. Hidden while there is none.
import { useState } from "react";
import { Button, toast } from "../../../ui";
import { formatDate, formatSize } from "../model/display";
import { listOf } from "../model/read";
import { readTrashEntry, type TrashEntry } from "../model/users";
import { LoadError, RelTime } from "./bits";
import { useAdmin } from "./context";
import { TypedConfirm } from "./TypedConfirm";
import { useAction } from "./useAction";
import { useAdminData } from "./useAdminData";

export function DeletedData({ round }: { round: number }) {
  const { api } = useAdmin();
  const trash = useAdminData(async () => listOf(await api.trash(), readTrashEntry), String(round));
  const { busy, run } = useAction();
  const [pending, setPending] = useState<TrashEntry | null>(null);
  const entries = trash.data ?? [];
  if (!trash.error && entries.length === 0) return null;

  const purge = async (entry: TrashEntry) => {
    const ok = await run("purge", async () => {
      await api.purge(entry.user_id);
      return true;
    }, "That didn’t work");
    setPending(null);
    if (!ok) return;
    toast({ title: "Deleted for good", tone: "success" });
    trash.reload();
  };

  return (
    <section className="admin-card">
      <header className="admin-card__head">
        <h2 className="admin-card__title">Deleted users’ data</h2>
      </header>
      <p className="admin-muted admin-small">Kept for 30 days after an account is deleted, in case it was a mistake, then removed automatically.</p>
      {trash.error ? (
        <LoadError text={trash.error} onRetry={trash.reload} />
      ) : (
        <ul className="admin-list">
          {entries.map((e) => (
            <li key={e.user_id} className="admin-list__row">
              <div className="admin-list__main">
                <div className="admin-strong">{e.email ?? e.user_id}</div>
                <div className="admin-muted admin-small">
                  Deleted <RelTime ms={e.deleted_at} /> · {formatSize(e.bytes)} · removed on {formatDate(e.purge_at)}
                </div>
              </div>
              <Button size="sm" variant="danger-ghost" icon="trash" onClick={() => setPending(e)}>
                Delete now
              </Button>
            </li>
          ))}
        </ul>
      )}
      {pending && (
        <TypedConfirm
          title={`Delete ${pending.email ?? "this account"}’s data for good?`}
          text="Their database and files on the server are removed now and can’t be restored. Copies in their own Google Drive aren’t touched."
          // An entry without an address is confirmed with its user id, never with an empty text.
          address={pending.email ?? pending.user_id}
          confirmLabel="Delete for good"
          busy={busy === "purge"}
          onCancel={() => setPending(null)}
          onConfirm={() => void purge(pending)}
        />
      )}
    </section>
  );
}
