// The one pane store of a page: the layout of the account in use, its
// saving (200 ms after the last change, and at once when the page is
// hidden), the opening intents of each pane, and the undoable notices of
// closing panes. Storage failures are ignored: the layout is a convenience.
import {
  DEFAULT_AREA,
  close,
  closeNote,
  closeOthers,
  equalize,
  focus,
  grow,
  prune,
  randomPaneId,
  resize,
  setListHidden,
  setMode,
  show,
  split,
  type AreaSize,
  type LayoutContext,
  type PaneLayout,
  type SplitSide,
} from "./layout";
import { applyPreset } from "./presets";
import { readStoredLayout, storedLayout } from "./stored";
import type { PaneMode, SplitPath } from "./tree";

export const LAYOUT_KEY = "notes.panes";
export const SAVE_DELAY = 200;

/** What a pane was last asked to do when it opened a note; read once per key. */
export interface PaneIntent {
  key: string;
  focusTitle?: boolean;
  focusBody?: boolean;
  reveal?: string;
}

/** Local storage by full key; `key` names the layout in the account now in use. */
export interface LayoutStorage {
  key(): string;
  read(key: string): string | null;
  write(key: string, value: string): void;
}

export interface PaneStoreOptions {
  storage: LayoutStorage;
  isPhone: () => boolean;
  /** Undoable notice of closed panes. */
  offerUndo?: (title: string, undo: () => void) => void;
  random?: () => number;
  /** Where `pagehide` is heard; none in tests that do not need it. */
  events?: Pick<Window, "addEventListener" | "removeEventListener"> | null;
}

export interface PaneStore {
  get(): PaneLayout;
  subscribe(listener: () => void): () => void;
  show(pane: string, noteId: string | null, intent?: PaneIntent): void;
  focus(pane: string): void;
  setMode(pane: string, mode: PaneMode | null): void;
  split(pane: string, side: SplitSide, noteId: string | null, intent?: PaneIntent): string | null;
  close(pane: string): void;
  closeOthers(pane: string): void;
  closeNote(noteId: string): void;
  resize(path: SplitPath, index: number, share: number): void;
  equalize(path: SplitPath | null): void;
  grow(pane: string, step: number): void;
  applyPreset(id: string): void;
  prune(exists: (noteId: string) => boolean): void;
  setListHidden(hidden: boolean): void;
  restore(layout: PaneLayout): void;
  setAreaSize(width: number, height: number): void;
  areaSize(): AreaSize;
  intent(pane: string): PaneIntent | null;
  /** The context pure operations need: the area, the phone flag, fresh ids. */
  context(): LayoutContext;
  /** Writes a pending save now. */
  flush(): void;
  dispose(): void;
}

export function createPaneStore(options: PaneStoreOptions): PaneStore {
  const { storage, isPhone, offerUndo, random = Math.random } = options;
  const events = options.events === undefined ? (typeof window === "undefined" ? null : window) : options.events;
  const newPaneId: LayoutContext["newPaneId"] = (taken) => randomPaneId(taken, random);
  const listeners = new Set<() => void>();
  let intents = new Map<string, PaneIntent>();
  let area: AreaSize | null = null;
  let scope: string | null = null;
  let layout: PaneLayout | null = null;
  let pending: { scope: string; layout: PaneLayout } | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;

  const writePending = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    if (!pending) return;
    const { scope: key, layout: saved } = pending;
    pending = null;
    try {
      storage.write(key, JSON.stringify(storedLayout(saved)));
    } catch {
      /* a full or refused store keeps the layout in memory only */
    }
  };

  /** The layout of the account now in use, read again when the account changed. */
  const current = (): PaneLayout => {
    let nowScope: string;
    try {
      nowScope = storage.key();
    } catch {
      nowScope = "";
    }
    if (layout && nowScope === scope) return layout;
    // The previous account's pending save goes to its own key space first.
    if (pending && pending.scope !== nowScope) writePending();
    scope = nowScope;
    intents = new Map();
    let stored: unknown;
    try {
      const text = storage.read(nowScope);
      stored = text === null ? null : (JSON.parse(text) as unknown);
    } catch {
      stored = null;
    }
    layout = readStoredLayout(stored, newPaneId);
    return layout;
  };

  const tell = () => {
    for (const listener of [...listeners]) listener();
  };

  const commit = (next: PaneLayout): void => {
    const before = current();
    if (next === before) return;
    layout = next;
    for (const pane of intents.keys()) if (!next.panes[pane]) intents.delete(pane);
    pending = { scope: scope!, layout: next };
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(writePending, SAVE_DELAY);
    tell();
  };

  const ctx = (): LayoutContext => ({ area: area ?? defaultArea(), phone: isPhone(), newPaneId });

  /** Closing panes can be undone while the same account's key space is in use. */
  const closingNotice = (before: PaneLayout, closed: number): void => {
    if (closed <= 0 || !offerUndo) return;
    const at = scope;
    offerUndo(closed === 1 ? "Pane closed" : `${closed} panes closed`, () => {
      if (current() && scope === at) commit(before);
    });
  };

  const onPageHide = () => writePending();
  events?.addEventListener("pagehide", onPageHide);

  const setIntent = (pane: string, intent: PaneIntent | undefined, noteChanged: boolean): boolean => {
    if (intent) {
      if (intents.get(pane)?.key === intent.key) return false;
      intents.set(pane, intent);
      return true;
    }
    if (noteChanged) intents.delete(pane);
    return false;
  };

  return {
    get: current,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    show(pane, noteId, intent) {
      const before = current();
      const record = before.panes[pane];
      if (!record) return;
      const fresh = setIntent(pane, intent, record.noteId !== noteId);
      const next = show(before, pane, noteId);
      if (next !== before) commit(next);
      // A new intent is news even when the layout stayed the same.
      else if (fresh) tell();
    },
    focus: (pane) => commit(focus(current(), pane)),
    setMode: (pane, mode) => commit(setMode(current(), pane, mode)),
    split(pane, side, noteId, intent) {
      const made = split(current(), pane, side, noteId, ctx());
      if (!made) return null;
      if (intent) intents.set(made.pane, intent);
      commit(made.layout);
      return made.pane;
    },
    close(pane) {
      const before = current();
      const next = close(before, pane);
      commit(next);
      closingNotice(before, Object.keys(before.panes).length - Object.keys(next.panes).length);
    },
    closeOthers(pane) {
      const before = current();
      const next = closeOthers(before, pane);
      commit(next);
      closingNotice(before, Object.keys(before.panes).length - Object.keys(next.panes).length);
    },
    closeNote: (noteId) => commit(closeNote(current(), noteId)),
    resize: (path, index, share) => commit(resize(current(), path, index, share, isPhone() ? null : ctx().area)),
    equalize: (path) => commit(equalize(current(), path)),
    grow: (pane, step) => commit(grow(current(), pane, step, isPhone() ? null : ctx().area)),
    applyPreset(id) {
      const before = current();
      const { layout: next, closed } = applyPreset(before, id, ctx());
      commit(next);
      closingNotice(before, closed);
    },
    prune: (exists) => commit(prune(current(), exists)),
    setListHidden: (hidden) => commit(setListHidden(current(), hidden)),
    restore: (earlier) => commit(earlier),
    setAreaSize(width, height) {
      if (width > 0 && height > 0) area = { width, height };
    },
    areaSize: () => area ?? defaultArea(),
    intent: (pane) => (current() && intents.get(pane)) ?? null,
    context: ctx,
    flush: writePending,
    dispose() {
      writePending();
      events?.removeEventListener("pagehide", onPageHide);
      listeners.clear();
    },
  };
}

function defaultArea(): AreaSize {
  if (typeof window !== "undefined" && window.innerWidth > 0 && window.innerHeight > 0) return { width: window.innerWidth, height: window.innerHeight };
  return DEFAULT_AREA;
}
