// The trash: what was deleted, waiting to be restored or deleted forever.
// Restoring works offline; deleting forever needs the service.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useNavigate } from "react-router";
import { useEngineRecords } from "../../../bindings/engineContext";
import { useSettings } from "../../../bindings/settings";
import { serviceApi, type PurgeItem } from "../../../core/api/service";
import { useRowLimit } from "../../../lib/rowLimit";
import { useListWindow } from "../../../lib/useListWindow";
import { Button, ConfirmDialog, EmptyState, PageHeader, toast } from "../../../ui";
import { notesSettings } from "../../notes";
import { openTask } from "../../tasks";
import { TrashRow } from "../components/TrashRow";
import { openPathOf, restoreItem } from "../components/restore";
import { useTrashOnline } from "../components/useTrashOnline";
import { trashItems, type TrashItem } from "../model/items";
import { purgeFailureText, purgeItems, type PurgeDeps } from "../model/purge";
import { confirmAll, confirmOne, countLabel, TYPE_LABEL } from "../model/texts";
import "./TrashPage.css";

type Pending = { kind: "all"; items: readonly TrashItem[] } | { kind: "one"; item: TrashItem };

export interface TrashPageProps {
  /** The service call; the page's own service unless given (tests). */
  purge?: PurgeDeps;
}

const MINUTE = 60_000;
/** A row's height before one is measured: a title and a detail line. */
const ROW_GUESS = 64;

const rowKey = (item: TrashItem) => `${item.type}:${item.id}`;

/** Stands in for rows not drawn; hidden from screen readers, which count the rows by their places. */
function Gap({ height }: { height: number }) {
  return height > 0 ? <li className="trash-page__gap" aria-hidden="true" style={{ height }} /> : null;
}

export function TrashPage({ purge = serviceApi }: TrashPageProps) {
  const engine = useEngineRecords();
  const navigate = useNavigate();
  const online = useTrashOnline();
  const [{ trashAutoEmpty }] = useSettings(notesSettings);
  const items = useMemo(() => trashItems(engine), [engine, engine.recordsVersion]); // eslint-disable-line react-hooks/exhaustive-deps
  const limit = useRowLimit(items.length);
  const keys = useMemo(() => items.map(rowKey), [items]);
  const listRef = useRef<HTMLUListElement | null>(null);
  // A long trash draws only the rows around the view.
  const drawn = useListWindow({ keys, listRef, rowAttribute: "data-trash-row", guess: ROW_GUESS });
  const [now, setNow] = useState(() => Date.now());
  const [pending, setPending] = useState<Pending | null>(null);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), MINUTE);
    return () => clearInterval(timer);
  }, []);

  const restore = useCallback((item: TrashItem): void => {
    restoreItem(engine, item).then(
      () => {
        const path = openPathOf(item);
        toast({
          title: `Restored ${TYPE_LABEL[item.type].toLowerCase()}`,
          description: item.title,
          tone: "success",
          action: { label: "Open", run: () => (path ? void navigate(path) : openTask(item.id)) },
        });
      },
      (error: unknown) => console.error("Hollyvane: couldn't restore", error),
    );
  }, [engine, navigate]);
  const askDelete = useCallback((one: TrashItem) => setPending({ kind: "one", item: one }), []);

  const confirm = async (): Promise<void> => {
    if (!pending) return;
    const all = pending.kind === "all";
    // The confirmation's own rows, never "all": rows that came in since stay.
    const targets: PurgeItem[] = all ? pending.items.map(({ type, id }) => ({ type, id })) : [{ type: pending.item.type, id: pending.item.id }];
    setBusy(true);
    try {
      const purged = await purgeItems(engine, targets, purge);
      toast({
        title: all ? "Trash emptied" : "Deleted forever",
        description: purged.length === 0 ? "Nothing was left to delete: it may have been restored on another device." : undefined,
        tone: "success",
      });
    } catch (error) {
      toast({ title: all ? "Couldn’t empty the trash" : "Couldn’t delete it forever", description: purgeFailureText(error), tone: "danger" });
    } finally {
      setBusy(false);
      setPending(null);
    }
  };

  const question = pending ? (pending.kind === "all" ? confirmAll(pending.items.length) : confirmOne(pending.item)) : null;
  const line = !online
    ? "Deleting forever needs a connection. Restoring works offline."
    : trashAutoEmpty
      ? "Items are deleted forever 30 days after they were deleted."
      : "Items stay here until you delete them forever.";

  return (
    <div className="page trash-page">
      <PageHeader
        title="Trash"
        subtitle={countLabel(items.length)}
        actions={
          items.length > 0 && (
            <Button variant="danger" icon="trash" disabled={!online || busy} busy={busy && pending?.kind === "all"} onClick={() => setPending({ kind: "all", items })}>
              Empty trash
            </Button>
          )
        }
      />
      <p className="trash-page__line">{line}</p>
      {items.length === 0 ? (
        <EmptyState
          icon="trash"
          title="Trash is empty"
          hint="Deleted tasks, projects, notes and folders wait here until you restore them or delete them forever."
          className="page__empty"
        />
      ) : (
        <ul className="trash-page__list" aria-label="Trash" ref={listRef} onFocus={drawn.onFocus}>
          {(drawn.windowed ? drawn.runs : [{ start: 0, end: Math.min(limit, items.length) }]).flatMap((run, i, runs) => [
            <Gap key={`gap:${i}`} height={drawn.span(i === 0 ? 0 : runs[i - 1]!.end, run.start)} />,
            ...items.slice(run.start, run.end).map((item, j) => (
              <TrashRow
                key={keys[run.start + j]}
                item={item}
                now={now}
                autoEmpty={trashAutoEmpty}
                online={online}
                busy={busy}
                onRestore={restore}
                onDelete={askDelete}
                place={drawn.windowed ? { index: run.start + j, of: items.length } : undefined}
              />
            )),
          ])}
          {drawn.windowed && <Gap key="gap:end" height={drawn.span(drawn.runs[drawn.runs.length - 1]?.end ?? 0, items.length)} />}
        </ul>
      )}
      {question && (
        <ConfirmDialog
          title={question.title}
          description={question.lines.map((text) => (
            <p key={text}>{text}</p>
          ))}
          confirmLabel="Delete forever"
          danger
          busy={busy}
          onConfirm={() => void confirm()}
          onCancel={() => setPending(null)}
        />
      )}
    </div>
  );
}
