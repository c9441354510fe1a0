// Applies the route decisions while the notes page is shown: a new history
// entry shows its note in a pane, and a layout change makes the address
// name the active pane's note. Entries this hook wrote itself are
// remembered by key and never handled again, so the two never loop.
import { useEffect, useLayoutEffect, useRef } from "react";
import { useLocation, useNavigate, type NavigateFunction } from "react-router";
import { toast } from "../../../../ui/toast";
import { planOpen, type Placement } from "../../model/panes/open";
import { notePath, planAfterChange, planEntry, type RouteEntry } from "../../model/panes/routeSync";
import type { PaneIntent, PaneStore } from "../../model/panes/store";
import { revealFolderOf } from "../../model/treeView/reveal";

export interface OpenIntent {
  focusTitle?: boolean;
  focusBody?: boolean;
  reveal?: string;
}

function stateOf(value: unknown): Record<string, unknown> | null {
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
}

/** Opens a note here, to the right or below, through the history so the address follows. */
export function openInPane(
  store: PaneStore,
  navigate: NavigateFunction,
  noteId: string,
  placement: Placement,
  from: string | null,
  intent: OpenIntent = {},
  titleOf: (noteId: string) => string | null = () => null,
): void {
  const plan = planOpen(store.get(), noteId, placement, from, store.context(), titleOf);
  if (plan.layout !== store.get()) store.restore(plan.layout);
  if (plan.notice) toast({ title: plan.notice });
  const state: Record<string, unknown> = { ...intent };
  if (plan.pane) state.pane = plan.pane;
  void navigate(notePath(noteId), { state });
}

export interface RouteSyncHandlers {
  /** A note opened with its title focused, in this pane, which showed `previous` before. */
  freshOpen(noteId: string, pane: string, previous: string | null): void;
  /** A new entry asks for a folder to be shown in the list. */
  revealFolder(folderId: string): void;
}

export function usePaneRouteSync(store: PaneStore, noteId: string | null, phone: boolean, handlers: RouteSyncHandlers): void {
  const location = useLocation();
  const navigate = useNavigate();
  const own = useRef(new Set<string>());
  const handled = useRef<string | null>(null);
  const entry = useRef<RouteEntry>({ noteId, state: stateOf(location.state), key: location.key });
  const on = useRef(handlers);
  useLayoutEffect(() => {
    entry.current = { noteId, state: stateOf(location.state), key: location.key };
    on.current = handlers;
  });

  const replace = (path: string, state: Record<string, unknown>) => {
    // The key of the replaced entry is only known after navigating; mark it then.
    void Promise.resolve(navigate(path, { replace: true, state: { ...state, ownReplace: true } }));
  };

  useEffect(() => {
    const current = entry.current;
    if (current.state?.ownReplace === true || own.current.has(current.key)) {
      own.current.add(current.key);
      handled.current = current.key;
      return;
    }
    handled.current = current.key;
    // Our own replacements carry the request on; only the entry that brought it asks.
    const folder = revealFolderOf(current.state);
    if (folder !== null) on.current.revealFolder(folder);
    const plan = planEntry(store.get(), current, phone);
    if (plan.kind === "clear") store.show(plan.pane, null);
    else if (plan.kind === "replace") replace(plan.path, plan.state);
    else if (plan.kind === "show") {
      if (plan.intent?.focusTitle) on.current.freshOpen(plan.noteId, plan.pane, store.get().panes[plan.pane]?.noteId ?? null);
      store.show(plan.pane, plan.noteId, (plan.intent ?? undefined) as PaneIntent | undefined);
      if (plan.leaveReading) store.setMode(plan.pane, null);
      if (plan.replace) replace(plan.replace.path, plan.replace.state);
    }
    // Only a new entry is handled here; layout changes are below.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [location.key]);

  useEffect(() => {
    let queued = false;
    return store.subscribe(() => {
      if (queued) return;
      queued = true;
      // A burst of changes gives one check.
      queueMicrotask(() => {
        queued = false;
        const current = entry.current;
        if (handled.current !== current.key) return;
        const next = planAfterChange(store.get(), current, phone);
        if (next) replace(next.path, next.state);
      });
    });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [store, phone]);
}
