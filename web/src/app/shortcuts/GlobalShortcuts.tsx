// The shortcuts that work on every page: the palette and the sheet, new items,
// undo, the go-to sequences, Escape, and the list and board keys that act on
// the focused task row or card. Mounted once by the frame.
import { memo } from "react";
import { useNavigate } from "react-router";
import { undoLast } from "../../core/data/undo";
import { keyName } from "../../lib/keymap/keyName";
import { isApple } from "../../lib/keymap/platform";
import type { ShortcutId } from "../../lib/keymap/table";
import { isTypingTarget } from "../../lib/keymap/typing";
import { useShortcut } from "../../lib/keymap/useShortcut";
import { openNewTask, openPalette, openSheet, togglePalette } from "../overlays/overlays";
import {
  focusItem,
  focusedItem,
  isCard,
  itemIndex,
  itemNear,
  itemsAfter,
  itemTaskId,
  neighbourCard,
  pageSearchField,
  stepTarget,
} from "./listNav";
import { ShortcutSheetHost } from "./ShortcutSheet";

export type TaskPriority = 1 | 2 | 3 | 4;

/** What the list keys do to a task; a missing action makes its key decline. */
export interface TaskKeyActions {
  open?(taskId: string): void;
  schedule?(taskId: string): void;
  rename?(taskId: string, item: HTMLElement): void;
  toggle?(taskId: string): unknown;
  priority?(taskId: string, priority: TaskPriority): unknown;
  today?(taskId: string): unknown;
  size?(taskId: string): unknown;
  remove?(taskId: string): unknown;
}

/** The page's pick set of tasks edited together. */
export interface PickAccess {
  count(): number;
  clear(): void;
  /** Adds the ids; the anchor becomes `anchor` only when there is none yet. */
  add(ids: readonly string[], anchor: string): void;
}

export interface GlobalShortcutsProps {
  /** ADHD mode: go-focus and what-next act only while it is on. */
  adhd: boolean;
  tasks?: TaskKeyActions;
  picks?: PickAccess;
  newNote?: () => void;
  whatNext?: () => void;
  /** Undo of the last change; returns whether there was one. */
  undo?: () => boolean;
}

const GO_TO: ReadonlyArray<readonly [ShortcutId, string]> = [
  ["go-home", "/home"],
  ["go-inbox", "/inbox"],
  ["go-today", "/today"],
  ["go-upcoming", "/upcoming"],
  ["go-recurring", "/recurring"],
  ["go-calendar", "/calendar"],
  ["go-notes", "/notes"],
  ["go-graph", "/graph"],
  ["go-boards", "/board/all"],
  ["go-settings", "/settings"],
  ["go-progress", "/progress"],
  ["go-metrics", "/metrics"],
];

/** Hands a task action's outcome to the console when it fails, so the key itself never throws. */
function settle(result: unknown): void {
  if (result instanceof Promise) result.catch((error: unknown) => console.error("Hollyvane: task action failed", error));
}

/** Where an item stood before an action: its index, and the items that came after it. */
interface Place {
  index: number;
  after: readonly HTMLElement[];
}

/** The item's place among the rows and cards of `main`, found near it rather than in the whole list. */
function placeOf(doc: Document, item: HTMLElement): Place {
  const index = itemIndex(item);
  return { index, after: index < 0 ? [] : itemsAfter(doc, item, 3) };
}

/** How long a busy page may take to re-render the list after the action. */
const SETTLE_MS = 3000;

/**
 * After an action that may re-render the list, put the focus back where the
 * keyboard user expects it: on the same task's item, or on the item now at the
 * old place when the task left the list. The write may land late on a busy
 * page, so the item is watched until it goes, unless the focus moves on first.
 */
function refocusAfter(doc: Document, item: HTMLElement, place: Place, sameTask: boolean): void {
  const id = itemTaskId(item);
  const win = doc.defaultView;
  if (!win) return;
  const until = win.performance.now() + SETTLE_MS;
  const check = () => {
    const active = doc.activeElement;
    if (item.isConnected) {
      if (active !== item && active !== null && active !== doc.body) return;
      if (win.performance.now() < until) win.setTimeout(check, 50);
      return;
    }
    if (active && active !== doc.body) return;
    if (sameTask && id) {
      const attribute = isCard(item) ? "data-card" : "data-task-row";
      const again = doc.querySelector<HTMLElement>(`main [${attribute}="${id.replace(/["\\]/g, "\\$&")}"]`);
      if (again && again.getClientRects().length > 0) return focusItem(again);
    }
    if (place.index < 0) return;
    // The items that followed it usually still stand where they stood: no need to find them all again.
    const kept = place.after.find((el) => el.isConnected && el.getClientRects().length > 0);
    const near = kept ?? itemNear(doc, place.index);
    if (near) focusItem(near);
  };
  win.requestAnimationFrame(() => win.setTimeout(check, 30));
}

// Memoised: the host re-renders on every records change, and a go-to key's
// registration never changes.
const GoTo = memo(function GoTo({ id, path }: { id: ShortcutId; path: string }) {
  const navigate = useNavigate();
  useShortcut(id, () => {
    void navigate(path);
  });
  return null;
});

export function GlobalShortcuts({ adhd, tasks = {}, picks, newNote, whatNext, undo = undoLast }: GlobalShortcutsProps) {
  const navigate = useNavigate();
  const doc = () => document;

  useShortcut("palette", () => togglePalette());
  useShortcut("new-task", () => openNewTask());
  useShortcut("new-note", () => (newNote ? newNote() : false));
  useShortcut("search", () => {
    const field = pageSearchField(doc());
    if (!field) return false;
    field.focus();
    field.select();
  });
  useShortcut("sheet", () => openSheet());
  useShortcut("undo", () => undo());
  useShortcut("go-focus", () => {
    if (!adhd) return false;
    void navigate("/focus");
  });
  useShortcut("what-next", () => (adhd && whatNext ? whatNext() : false));

  useShortcut("escape", (e) => {
    const target = e.target;
    if (isTypingTarget(target)) {
      if (target instanceof HTMLInputElement) {
        target.blur();
        return;
      }
      return false;
    }
    if (picks && picks.count() > 0) {
      picks.clear();
      return;
    }
    const active = doc().activeElement;
    if (focusedItem(doc()) && active instanceof HTMLElement) {
      active.blur();
      return;
    }
    return false;
  });

  const step = (dir: -1 | 1) => (e: KeyboardEvent) => {
    const arrow = e.key.startsWith("Arrow");
    const next = stepTarget(doc(), focusedItem(doc()), dir, arrow);
    if (!next) return false;
    focusItem(next);
  };
  useShortcut("list.down", step(1));
  useShortcut("list.up", step(-1));

  const pick = (dir: -1 | 1) => (e: KeyboardEvent) => {
    if (!picks) return false;
    const from = focusedItem(doc());
    const next = stepTarget(doc(), from, dir, e.key.startsWith("Arrow"));
    if (!next) return false;
    focusItem(next);
    const oldId = from ? itemTaskId(from) : null;
    const newId = itemTaskId(next);
    if (oldId && newId) picks.add(oldId === newId ? [oldId] : [oldId, newId], oldId);
  };
  useShortcut("list.pick-down", pick(1));
  useShortcut("list.pick-up", pick(-1));

  const sideways = (dir: -1 | 1) => () => {
    const card = focusedItem(doc());
    if (!card || !isCard(card)) return false;
    const next = neighbourCard(doc(), card, dir);
    if (next) focusItem(next);
  };
  useShortcut("board.left", sideways(-1));
  useShortcut("board.right", sideways(1));

  /** Runs an action on the focused item's task; declines without a focused item or an action. */
  const onItem =
    (run: ((id: string, item: HTMLElement, e: KeyboardEvent) => unknown) | undefined, refocus?: "same" | "place") =>
    (e: KeyboardEvent) => {
      const item = focusedItem(doc());
      const id = item ? itemTaskId(item) : null;
      if (!item || !id || !run) return false;
      // The place is taken before the action, which may re-render the list at once.
      const place = refocus ? placeOf(doc(), item) : { index: -1, after: [] };
      const result = run(id, item, e);
      if (result === false) return false;
      settle(result);
      if (refocus) refocusAfter(doc(), item, place, refocus === "same");
    };

  useShortcut("list.open", onItem(tasks.open && ((id) => tasks.open!(id))));
  useShortcut("list.schedule", onItem(tasks.schedule && ((id) => tasks.schedule!(id))));
  useShortcut("list.edit", onItem(tasks.rename && ((id, item) => tasks.rename!(id, item))));
  useShortcut(
    "list.move",
    onItem(() => openPalette("move")),
  );
  useShortcut("list.toggle", onItem(tasks.toggle && ((id) => tasks.toggle!(id)), "same"));
  useShortcut(
    "list.priority",
    onItem(
      tasks.priority &&
        ((id, _item, e) => {
          const digit = Number(keyName(e, isApple()));
          if (digit < 1 || digit > 4) return false;
          return tasks.priority!(id, digit as TaskPriority);
        }),
      "same",
    ),
  );
  useShortcut("list.today", onItem(tasks.today && ((id) => tasks.today!(id)), "place"));
  useShortcut("list.size", onItem(tasks.size && ((id) => tasks.size!(id)), "same"));
  useShortcut("list.delete", onItem(tasks.remove && ((id) => tasks.remove!(id)), "place"));

  return (
    <>
      {GO_TO.map(([id, path]) => (
        <GoTo key={id} id={id} path={path} />
      ))}
      <ShortcutSheetHost adhd={adhd} />
    </>
  );
}
