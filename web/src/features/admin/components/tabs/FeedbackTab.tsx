// The inbox of what people sent with "Send feedback". Everything in it is
// their text, shown as text.
import { useState } from "react";
import { Badge, Button, ConfirmDialog, EmptyState, Segmented, toast, type BadgeTone } from "../../../../ui";
import { formatCount, formatDateTime, formatSize } from "../../model/display";
import { STATUS_TOASTS, kindLabel, readFeedback, withStatus, type FeedbackItem, type FeedbackStatus } from "../../model/feedback";
import { listOf } from "../../model/read";
import { LoadError, RelTime, RowSkeletons, Tag } from "../bits";
import { useAdmin } from "../context";
import { useAction } from "../useAction";
import { useAdminData } from "../useAdminData";
import { ownLookup } from "../../../../lib/ownLookup";

type Which = FeedbackStatus | "all";

const KIND_TONES: Record<string, BadgeTone> = { bug: "danger", idea: "accent" };

export default function FeedbackTab() {
  const { api } = useAdmin();
  const [which, setWhich] = useState<Which>("new");
  const feedback = useAdminData(async () => listOf(await api.feedback(which), readFeedback), which);
  const items = feedback.data ?? [];

  return (
    <div className="admin-stack">
      <div className="admin-toolbar">
        <Segmented
          label="Which feedback"
          size="sm"
          value={which}
          onChange={setWhich}
          options={[
            { value: "new", label: "New" },
            { value: "read", label: "Read" },
            { value: "done", label: "Done" },
            { value: "all", label: "All" },
          ]}
        />
        <span className="admin-muted admin-small">{formatCount(items.length)} shown · kept 180 days</span>
      </div>
      {feedback.error ? (
        <LoadError text={feedback.error} onRetry={feedback.reload} />
      ) : !feedback.data ? (
        <RowSkeletons n={3} />
      ) : items.length === 0 ? (
        <EmptyState icon="message" title={which === "new" ? "Nothing new" : "No feedback here"} hint="What people send with “Send feedback” shows up here." />
      ) : (
        <ul className="admin-list admin-list--cards">
          {items.map((item) => (
            <Item
              key={item.id}
              item={item}
              onStatus={(status) => feedback.setData((list) => withStatus(list ?? [], item.id, status))}
              onDeleted={() => feedback.setData((list) => (list ?? []).filter((i) => i.id !== item.id))}
            />
          ))}
        </ul>
      )}
    </div>
  );
}

function Item({ item, onStatus, onDeleted }: { item: FeedbackItem; onStatus: (s: FeedbackStatus) => void; onDeleted: () => void }) {
  const { api } = useAdmin();
  const { busy, run } = useAction();
  const [open, setOpen] = useState(false);
  const [confirm, setConfirm] = useState(false);
  const shot = item.screenshot ? api.screenshotUrl(item.id) : null;

  const setStatus = async (status: FeedbackStatus, silent = false) => {
    const ok = await run("status", async () => {
      await api.setFeedbackStatus(item.id, status);
      return true;
    }, "Couldn’t change it");
    if (!ok) return;
    // Changed in place: the item stays listed until the next load, even under a filter it left.
    onStatus(status);
    if (!silent) toast({ title: STATUS_TOASTS[status], tone: "success" });
  };
  const openItem = () => {
    setOpen(true);
    if (item.status === "new") void setStatus("read", true);
  };
  const remove = async () => {
    const ok = await run("delete", async () => {
      await api.deleteFeedback(item.id);
      return true;
    }, "Couldn’t delete it");
    setConfirm(false);
    if (!ok) return;
    onDeleted();
    toast({ title: "Feedback deleted", tone: "success" });
  };

  return (
    <li className="admin-feedback" data-feedback={item.id}>
      <div className="admin-group__top">
        <Badge tone={ownLookup(KIND_TONES, item.kind) ?? "neutral"}>{kindLabel(item.kind)}</Badge>
        <span className="admin-strong">{item.email ?? "deleted account"}</span>
        <span className="admin-muted admin-small">
          <RelTime ms={item.created_at} />
        </span>
        {item.screenshot && (
          <Tag icon="image" tone="muted">
            Screenshot
          </Tag>
        )}
        <span className="admin-spacer" />
        {item.status === "new" ? (
          <Tag icon="bell" tone="accent">
            New
          </Tag>
        ) : item.status === "done" ? (
          <Tag icon="check" tone="ok">
            Done
          </Tag>
        ) : (
          <Tag icon="message" tone="muted">
            Read
          </Tag>
        )}
      </div>
      {open ? (
        <p className="admin-feedback__text is-open">{item.text}</p>
      ) : (
        <button type="button" className="admin-feedback__text" onClick={openItem}>
          {item.text}
        </button>
      )}
      {open && (
        <div className="admin-feedback__more">
          {shot && (
            <a href={shot} target="_blank" rel="noopener noreferrer" referrerPolicy="no-referrer" className="admin-shot" title="Open full size">
              <img src={shot} alt={`Screenshot sent with this feedback (${formatSize(item.screenshot?.bytes ?? null)})`} />
              <span className="admin-small">Open full size</span>
            </a>
          )}
          <dl className="admin-props">
            <Meta label="Sent">{formatDateTime(item.created_at)}</Meta>
            {item.meta.version && <Meta label="App">{item.meta.version}</Meta>}
            {item.meta.platform && <Meta label="Device">{item.meta.platform}</Meta>}
            {item.meta.route && <Meta label="Page">{item.meta.route}</Meta>}
            {item.meta.theme && <Meta label="Theme">{item.meta.theme}</Meta>}
            {item.meta.viewport && <Meta label="Window">{item.meta.viewport}</Meta>}
            {item.client && (
              <Meta label="Client">
                <span className="mono">{item.client}</span>
              </Meta>
            )}
          </dl>
        </div>
      )}
      <div className="admin-actions">
        <Button size="sm" variant="ghost" onClick={() => (open ? setOpen(false) : openItem())}>
          {open ? "Less" : "Open"}
        </Button>
        {item.status === "done" ? (
          <Button size="sm" icon="undo" busy={busy === "status"} onClick={() => void setStatus("read")}>
            Not done
          </Button>
        ) : (
          <Button size="sm" icon="check" busy={busy === "status"} onClick={() => void setStatus("done")}>
            Done
          </Button>
        )}
        {item.status !== "new" && (
          <Button size="sm" variant="ghost" onClick={() => void setStatus("new")}>
            Mark new
          </Button>
        )}
        <Button size="sm" variant="danger-ghost" icon="trash" onClick={() => setConfirm(true)}>
          Delete
        </Button>
      </div>
      {confirm && (
        <ConfirmDialog
          title="Delete this feedback?"
          description={`From ${item.email ?? "a deleted account"}. It’s gone for good, screenshot and all.`}
          confirmLabel="Delete"
          danger
          busy={busy === "delete"}
          onCancel={() => setConfirm(false)}
          onConfirm={() => void remove()}
        />
      )}
    </li>
  );
}

function Meta({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div className="admin-props__row">
      <dt>{label}</dt>
      <dd>{children}</dd>
    </div>
  );
}
