// The notes workspace: the notes list and up to four notes side by side
// (one at a time on a phone), kept in step with the address.
import { useCallback, useContext, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { BodiesContext } from "../../../bindings/bodiesContext";
import { useNavigate, useParams } from "react-router";
import { useEngine } from "../../../bindings/engineContext";
import { scopedKey } from "../../../core/storage";
import { shortcutLabel, useShortcut } from "../../../lib/keymap";
import { useSettings } from "../../../bindings/settings";
import { Menu } from "../../../ui/Menu";
import { notesSettings } from "../model/settings";
import { MODE_LABELS, paneMenuItems, phonePaneMenuItems, phonePaneMenuLabel } from "../components/notePage/paneMenu";
import { IconButton } from "../../../ui/Button";
import { toast } from "../../../ui/toast";
import { useIsPhone } from "../../../ui/useMediaQuery";
import { createNote } from "../model/create";
import { notesData } from "../model/data";
import { lastShownNote } from "../model/lastNote";
import { defaultNoteFolder } from "../model/settings";
import { UNTITLED, uniqueTitle } from "../model/titles";
import { GROW_STEP, recentLiveNotes, splitFits, type SplitSide } from "../model/panes/layout";
import { clickPlacement, type Placement } from "../model/panes/open";
import { LAYOUT_KEY } from "../model/panes/store";
import { MAX_PANES, panesInOrder, type Divider } from "../model/panes/tree";
import { NoteTree } from "../components/tree/NoteTree";
import { NewFromTemplateDialog } from "../components/templates/NewFromTemplateDialog";
import { NotePage } from "../components/workspace/NotePage";
import { EmptyPane } from "../components/workspace/EmptyPane";
import { PaneArea } from "../components/workspace/PaneArea";
import { useFreshNotes } from "../components/workspace/freshNotes";
import { panesAfterDiscard } from "../model/templates/freshNotes";
import { paneStore, routedNote, usePaneLayout, workspacePaneOpener } from "../components/workspace/paneStore";
import { openInPane, usePaneRouteSync, type OpenIntent } from "../components/workspace/routeSync";
import { DragLabel } from "../components/drag/DragLabel";
import { swallowClicksAfterDrag } from "../components/drag/dragSession";
import type { DropSpot } from "../model/panes/dropZones";
import { NOTES_PATH, notePath } from "../model/panes/routeSync";
import { workspaceCommands } from "../model/panes/commands";
import { registerPageCommands, type PaletteItem } from "../../palette";
import { createTreeMover } from "../model/treeView/moveQueue";
import { folderReveal } from "../model/treeView/reveal";
import { useStore } from "../../../lib/store";
import { SORT_LABELS, sortStore } from "../model/treeView/prefs";
import { positionBy } from "../model/moves";
import { sortFolderTree } from "../model/tree";
import "../components/workspace/workspace.css";

/**
 * Focuses a pane once it is drawn: its editor (else its first field) when
 * asked, else the pane itself. The editor loads after the pane, so this
 * tries again for a few frames.
 */
function focusPane(pane: string, editor: boolean): void {
  let tries = 0;
  const attempt = () => {
    const section = document.querySelector<HTMLElement>(`section[data-pane="${CSS.escape(pane)}"]`);
    const target = !section ? null : editor ? section.querySelector<HTMLElement>(".cm-content") : section;
    if (target) return target.focus();
    if (++tries < 30) return void requestAnimationFrame(attempt);
    if (editor) section?.querySelector<HTMLElement>("input, button")?.focus();
  };
  requestAnimationFrame(attempt);
}

/** Accounts whose layout was pruned in this window (the pane store lives as long). */
const prunedAccounts = new Set<string>();

export default function NotesPage() {
  const { id: routeNote = null } = useParams();
  const engine = useEngine();
  const navigate = useNavigate();
  const phone = useIsPhone();
  const store = paneStore();
  const layout = usePaneLayout(store);
  const data = notesData(engine);
  const [settings] = useSettings(notesSettings);
  const defaultMode = settings.livePreview ? "edit" : "source";

  const bodies = useContext(BodiesContext);
  const shown = phone && routeNote === null ? [] : Object.values(layout.panes).flatMap((p) => (p.noteId ? [p.noteId] : []));
  // A pane still holding a discarded note (a phone showing the list) goes back to what it showed before.
  const fresh = useFreshNotes(engine, bodies, shown, (noteId, origin) => {
    const d = notesData(engine);
    const moves = panesAfterDiscard(store.get().panes, noteId, origin, (id) => d.note(id) !== undefined);
    if (moves.length === 0) return;
    const active = store.get().active;
    for (const move of moves) store.show(move.pane, move.noteId);
    store.focus(active);
    focusPane(active, false);
  });
  usePaneRouteSync(store, routeNote, phone, {
    freshOpen: (noteId, pane, previous) => fresh.mark(noteId, pane, previous),
    revealFolder: (folderId) => folderReveal.set(folderId),
  });

  const titleOf = useCallback((noteId: string) => data.titles.get(noteId) ?? data.note(noteId)?.title ?? null, [data]);
  const open = useCallback(
    (noteId: string, placement: Placement, from: string | null = null, intent: OpenIntent = {}) =>
      openInPane(store, navigate, noteId, placement, from, intent, titleOf),
    [store, navigate, titleOf],
  );

  // Panes of notes that are gone are closed once per account, when it has notes;
  // not on every visit of the page, which would shut a pane showing a note in the trash.
  useEffect(() => {
    const account = scopedKey(LAYOUT_KEY);
    if (data.notes.length === 0 || prunedAccounts.has(account)) return;
    prunedAccounts.add(account);
    store.prune((noteId) => data.note(noteId) !== undefined);
  }, [data, store]);

  // The frame's link handler opens notes in new panes while this page is shown.
  useEffect(() => {
    workspacePaneOpener.set((noteId, where) => open(noteId, where === "below" ? "down" : "right"));
    return () => workspacePaneOpener.set(null);
  }, [open]);

  const activeNote = layout.panes[layout.active]?.noteId ?? null;

  useEffect(() => {
    routedNote.set(routeNote);
    return () => routedNote.set(null);
  }, [routeNote]);

  // A folder to show needs the list: a hidden one comes back.
  const revealing = useStore(folderReveal);
  useEffect(() => {
    if (revealing !== null && layout.listHidden) store.setListHidden(false);
  }, [revealing, layout.listHidden, store]);

  // The click that ends a drag from the list must not follow a link.
  useEffect(() => swallowClicksAfterDrag(document), []);

  const dropNote = (spot: DropSpot, noteId: string) => {
    if (spot.zone !== "center" && !spot.blocked) {
      const pane = store.split(spot.pane, spot.zone, noteId);
      if (pane) return void navigate(notePath(noteId), { state: { pane } });
    }
    if (store.get().panes[spot.pane]?.noteId === noteId) store.focus(spot.pane);
    else void navigate(notePath(noteId), { state: { pane: spot.pane } });
  };

  useEffect(() => {
    if (activeNote && data.note(activeNote)) lastShownNote.set(activeNote);
  }, [activeNote, data]);

  const newNote = useCallback(
    async (inFolder: string | null = null) => {
      const d = notesData(engine);
      const folder = inFolder ?? defaultNoteFolder(engine);
      const node = folder ? d.tree.nodes.get(folder) : undefined;
      const id = await createNote(engine, uniqueTitle(d.notes, UNTITLED), node ? folder : null, node ? node.notes : d.tree.notes);
      open(id, "here", store.get().active, { focusTitle: true });
    },
    [engine, open, store],
  );

  const [templateDialog, setTemplateDialog] = useState<{ folderId: string | null } | null>(null);
  const dialog = templateDialog && (
    <NewFromTemplateDialog
      folderId={templateDialog.folderId ?? defaultNoteFolder(engine)}
      onClose={() => setTemplateDialog(null)}
      onMade={(id, focus) => open(id, "here", store.get().active, focus === "body" ? { focusBody: true } : { focusTitle: true })}
      newBlank={(folder) => void newNote(folder)}
    />
  );
  const splitPane = (pane: string, side: SplitSide) => {
    const current = store.get();
    const axis = side === "right" || side === "left" ? "row" : "column";
    const count = Object.keys(current.panes).length;
    if (count >= MAX_PANES) return toast({ title: "Up to 4 panes", description: "Close a pane first." });
    if (!splitFits(current, pane, axis, store.context())) {
      return toast({
        title: "No room for another pane here",
        description: current.listHidden ? "Make the window bigger, or close a pane." : "Make the window bigger, or hide the notes list.",
      });
    }
    const noteId = current.panes[pane]?.noteId ?? null;
    if (noteId) open(noteId, side === "right" ? "right" : "down", pane, { focusBody: true });
    else store.split(pane, side, null);
  };
  const splitActive = (side: SplitSide) => splitPane(store.get().active, side);
  const menuOf = (pane: string) => () => paneMenuItems(store, pane, defaultMode, (side) => splitPane(pane, side));

  // The palette asks for these while the page is shown; they are built from the state at that moment.
  const commandsRef = useRef<() => PaletteItem[]>(() => []);
  useEffect(() => registerPageCommands(() => commandsRef.current()), []);
  const mover = useMemo(() => createTreeMover(engine, sortStore()), [engine]);

  const paletteCommands = (): PaletteItem[] => {
    const current = store.get();
    const ctx = store.context();
    const panes = workspaceCommands(current, ctx, defaultMode, titleOf, {
      split: (pane, side) => splitPane(pane, side),
      goTo: (pane) => {
        const noteId = store.get().panes[pane]?.noteId ?? null;
        if (phone && noteId) return void navigate(notePath(noteId), { state: { pane } });
        store.focus(pane);
        focusPane(pane, true);
      },
      close: (pane) => store.close(pane),
      closeOthers: (pane) => store.closeOthers(pane),
      equalize: () => store.equalize(null),
      grow: (pane, step) => store.grow(pane, step),
      setMode: (pane, mode) => store.setMode(pane, mode === defaultMode ? null : mode),
      applyPreset: (id) => store.applyPreset(id),
      setListHidden: (hidden) => store.setListHidden(hidden),
    }).map((c): PaletteItem => ({ ...c, section: "Panes", wordsOnly: true }));
    // "New note" and "New note from template…" come from the frame, on every page.
    const actions: PaletteItem[] = [];
    const noteId = current.panes[current.active]?.noteId ?? null;
    const note = noteId ? notesData(engine).note(noteId) : undefined;
    if (note) {
      const detail = titleOf(note.id) ?? note.title;
      const graph = (query: Record<string, string>) => () => void navigate(`/graph?${new URLSearchParams({ root: note.id, ...query }).toString()}`);
      actions.push(
        { key: "action:note-graph", section: "Actions", label: "Show this note in graph", icon: "graph", detail, keywords: "graph local links connections network map neighbours", run: graph({ scope: "local" }) },
        { key: "action:note-backlinks-tree", section: "Actions", label: "Show backlinks as a tree", icon: "graph", detail, keywords: "graph tree backlinks linked from incoming references mentions", run: graph({ view: "tree-up", dir: "in" }) },
      );
      const d = notesData(engine);
      const shownTree = sortFolderTree(d.tree, sortStore().get(), (n) => d.titles.get(n.id) ?? n.title);
      const item = { type: "note" as const, id: note.id };
      for (const [distance, label] of [[-1, "Move note up"], [1, "Move note down"]] as const) {
        if (positionBy(shownTree, item, distance)) {
          actions.push({ key: `action:note-move-${distance < 0 ? "up" : "down"}`, section: "Actions", label, icon: distance < 0 ? "arrow-up" : "arrow-down", detail, keywords: "reorder arrange order position list", run: () => void mover.moveBy(item, distance) });
        }
      }
    }
    for (const mode of ["manual", "name", "edited"] as const) {
      if (mode === sortStore().get()) continue;
      actions.push({ key: `action:notes-sort-${mode}`, section: "Actions", label: `Sort notes: ${SORT_LABELS[mode]}`, icon: "sort", keywords: "order arrange list notes tree", run: () => sortStore().set(mode) });
    }
    return [...actions, ...panes];
  };
  useLayoutEffect(() => {
    commandsRef.current = paletteCommands;
  });

  useShortcut("pane.split-right", () => splitActive("right"), { enabled: !phone });
  useShortcut("pane.split-down", () => splitActive("down"), { enabled: !phone });
  useShortcut(
    "pane.close",
    () => {
      store.close(store.get().active);
      focusPane(store.get().active, false);
    },
    { enabled: !phone },
  );
  useShortcut("pane.grow", () => store.grow(store.get().active, GROW_STEP), { enabled: !phone });
  useShortcut("pane.shrink", () => store.grow(store.get().active, -GROW_STEP), { enabled: !phone });
  useShortcut("pane.equalize", () => store.equalize(null), { enabled: !phone });
  useShortcut(
    "pane.reading",
    () => {
      const pane = store.get().panes[store.get().active];
      if (pane) store.setMode(pane.id, pane.mode === "read" ? null : "read");
    },
    { enabled: !phone },
  );
  useShortcut(
    "pane.focus",
    (e) => {
      const n = Number(/\d/.exec(e.code)?.[0] ?? e.key);
      const pane = panesInOrder(store.get().root)[n - 1];
      if (!pane) return false;
      store.focus(pane);
      focusPane(pane, true);
      return true;
    },
    { enabled: !phone },
  );

  const renderPane = (pane: string, index: number, total: number) => {
    const record = layout.panes[pane]!;
    const active = pane === layout.active;
    const title = record.noteId ? (titleOf(record.noteId) ?? "Missing note") : "No note";
    return (
      <section
        className={`notes-pane${active ? " notes-pane-active" : ""}`}
        aria-label={`Pane ${index + 1} of ${total}: ${title}${active ? ", active" : ""}`}
        data-pane={pane}
        tabIndex={-1}
        onPointerDownCapture={() => store.focus(pane)}
        onFocusCapture={() => store.focus(pane)}
        onKeyDown={(e) => {
          if (e.key !== "Escape" || e.defaultPrevented || !active || !record.noteId) return;
          const field = e.currentTarget.querySelector<HTMLInputElement>('input[aria-label="Note title"]');
          if (!fresh.wouldDiscard(record.noteId, field?.value ?? null)) return;
          e.preventDefault();
          // Leaving the untouched note is enough: it is discarded once no pane shows it.
          // The pane is cleared first, since an entry this page wrote itself shows nothing new.
          store.show(pane, null);
          const index: unknown = (window.history.state as { idx?: unknown } | null)?.idx;
          if (typeof index === "number" && index > 0) return void navigate(-1);
          void navigate(NOTES_PATH, { replace: true });
        }}
      >
        {total > 1 && !phone && (
          <div className="notes-pane-bar">
            <span aria-hidden>{active ? "●" : "○"}</span>
            <span className="notes-pane-bar-title" dir="auto">{title}</span>
            {record.mode !== null && record.mode !== defaultMode ? (
              <button type="button" className="notes-pane-mode-chip" onClick={() => store.setMode(pane, null)}>
                {MODE_LABELS[record.mode]} view. Back to {MODE_LABELS[defaultMode]}
                {record.mode === "read" ? ` (${shortcutLabel("pane.reading")})` : ""}
              </button>
            ) : record.mode === null && defaultMode === "source" ? (
              <span className="notes-pane-mode-label">Source</span>
            ) : null}
            <Menu label="Pane options" size="sm" items={menuOf(pane)()} />
            <IconButton icon="close" label="Close pane" size="sm" onClick={() => store.close(pane)} />
          </div>
        )}
        {/* A note opened in the pane starts at its top. */}
        <div className="notes-pane-body" key={record.noteId ?? ""}>
          {record.noteId ? (
            <NotePage
              key={record.noteId}
              noteId={record.noteId}
              mode={record.mode}
              store={store}
              paneMenu={
                phone
                  ? {
                      label: phonePaneMenuLabel(Object.keys(layout.panes).length),
                      items: () => phonePaneMenuItems(store, { pane, defaultMode, titleOf, openCopy: () => splitPane(pane, "right") }),
                    }
                  : total === 1
                    ? { label: "View and layout", items: menuOf(pane) }
                    : null
              }
              goToNote={(id, focusBody) => open(id, "here", pane, focusBody ? { focusBody: true } : {})}
              intent={store.intent(pane)}
              hint={active ? { phone, single: total === 1 } : null}
              closePane={Object.keys(layout.panes).length > 1 ? () => store.close(pane) : null}
              open={(note, where) => open(note.id, where ?? "here", pane, note.created ? { focusBody: true } : {})}
            />
          ) : (
            <EmptyPane
              several={total > 1}
              recent={recentLiveNotes(layout, (id) => data.note(id) !== undefined).map((id) => ({ id, title: titleOf(id) ?? "Untitled" }))}
              newNote={() => void newNote()}
              fromTemplate={() => setTemplateDialog({ folderId: null })}
              close={() => store.close(pane)}
              openNote={(id, e) => open(id, clickPlacement(e) ?? "here", pane)}
            />
          )}
        </div>
      </section>
    );
  };

  const dividerLabel = (d: Divider) => {
    const [a, b] = d.key.split("~");
    const name = (pane: string | undefined) => {
      const noteId = pane ? layout.panes[pane]?.noteId : null;
      return noteId ? (titleOf(noteId) ?? "Missing note") : "No note";
    };
    return `Resize “${name(a)}” and “${name(b)}”`;
  };

  const list = (
    <NoteTree
      activeNote={activeNote}
      store={store}
      phone={phone}
      open={(id, p, focus) => open(id, p, store.get().active, focus === "title" ? { focusTitle: true } : focus === "body" ? { focusBody: true } : {})}
      newNote={(folder) => void newNote(folder)}
      newFromTemplate={(folderId) => setTemplateDialog({ folderId })}
    />
  );

  if (phone) {
    return (
      <div className="notes-workspace notes-workspace-phone">
        {dialog}
        <DragLabel />
        {routeNote === null ? (
          list
        ) : (
          <div className="notes-pane-area">
            <h1 className="sr-only">Notes</h1>
            {renderPane(layout.active, 0, 1)}
          </div>
        )}
      </div>
    );
  }
  return (
    <div className="notes-workspace">
      {layout.listHidden ? (
        <div className="notes-list-rail">
          <IconButton icon="chevron-right" label="Show notes list" size="sm" onClick={() => store.setListHidden(false)} />
        </div>
      ) : (
        list
      )}
      <PaneArea store={store} layout={layout} renderPane={renderPane} dividerLabel={dividerLabel} dropNote={dropNote} titleOf={titleOf} />
      {dialog}
      <DragLabel />
    </div>
  );
}
