// What the graph does with a node: open it (a note, a task, a project, or
// the note an attachment is in), make it the root, look around it, expand or
// collapse its branch, create the note an unresolved link names, and the
// items of its menu.
import type { RecordEngine } from "../../../core/data/engine";
import type { MenuItem } from "../../../ui";
import { createNote, liveNoteViews, notesData, workspacePaneOpener } from "../../notes";
import { openTask } from "../../tasks";
import type { GraphModel } from "../model/types";
import type { GraphPrefs } from "../model/prefs";
import type { GraphTree } from "../model/tree";
import type { GraphViewId } from "../model/views";
import { chooseCollapsed } from "./useGraphScene";

export interface NodeMenuRequest {
  key: string;
  x: number;
  y: number;
  /** The list of notes an attachment is in, rather than the menu. */
  list?: boolean;
}

export interface NodeActionsInput {
  engine: RecordEngine;
  model: GraphModel;
  navigate: (to: string) => void;
  phone: boolean;
  isTree: boolean;
  tree: GraphTree | null;
  collapsed: ReadonlySet<number>;
  /** The root and direction the collapse choices are kept under. */
  choiceKey: string;
  setMenu: (change: NodeMenuRequest | null | ((menu: NodeMenuRequest | null) => NodeMenuRequest | null)) => void;
  setRoot: (id: string) => void;
  focus: (node: number | null) => void;
  setPrefs: (patch: Partial<GraphPrefs>) => void;
  setView: (view: GraphViewId) => void;
  /** Shows the tree anew after a collapse choice. */
  collapseChanged: () => void;
}

export function nodeActions({ engine, model, navigate, phone, isTree, tree, collapsed, choiceKey, setMenu, setRoot, focus, setPrefs, setView, collapseChanged }: NodeActionsInput) {
  const open = async (i: number, at: { x: number; y: number } = { x: 200, y: 120 }): Promise<void> => {
    const node = model.nodes[i]!;
    if (node.kind === "note") navigate(`/notes/${node.ref}`);
    else if (node.kind === "task") openTask(node.ref);
    else if (node.kind === "project") navigate(`/project/${node.ref}`);
    else if (node.kind === "unresolved") {
      setMenu({ key: node.key, x: at.x, y: at.y });
    } else {
      const embedding = model.in[i]!.map((ei) => model.edges[ei]!.source).filter((s) => model.nodes[s]!.kind === "note");
      if (embedding.length === 1) navigate(`/notes/${model.nodes[embedding[0]!]!.ref}`);
      else setMenu({ key: node.key, x: at.x, y: at.y });
    }
  };
  const createFromUnresolved = async (i: number): Promise<void> => {
    const node = model.nodes[i]!;
    const linking = model.in[i]!.map((ei) => model.edges[ei]!.source).sort((a, b) => model.nodes[a]!.sort - model.nodes[b]!.sort);
    const first = linking[0] !== undefined ? model.nodes[linking[0]]! : null;
    const folderId = first && first.folders.length > 0 ? first.folders[first.folders.length - 1]! : null;
    const data = notesData(engine);
    const siblings = folderId !== null ? (data.tree.nodes.get(folderId)?.notes ?? []) : data.tree.notes;
    const id = await createNote(engine, node.ref, folderId, siblings.length > 0 ? siblings : liveNoteViews(engine).filter((n) => n.folderId === folderId));
    navigate(`/notes/${id}`);
  };
  const makeRoot = (i: number): void => {
    const node = model.nodes[i]!;
    if (node.kind !== "note") return;
    setRoot(node.ref);
    focus(i);
  };
  const localAround = (i: number): void => {
    if (model.nodes[i]!.kind !== "note") return;
    makeRoot(i);
    setPrefs({ scope: "local" });
    if (isTree) setView("network");
  };
  const toggle = (i: number): void => {
    if (!tree || !choiceKey) return;
    chooseCollapsed(choiceKey, i, !collapsed.has(i));
    collapseChanged();
  };
  const openIn = (i: number, where: "right" | "below"): void => {
    const id = model.nodes[i]!.ref;
    navigate("/notes");
    // The notes workspace offers its pane opener once it is shown.
    const deadline = setTimeout(() => stop(), 5000);
    const stop = workspacePaneOpener.subscribe(() => {
      const opener = workspacePaneOpener.get();
      if (!opener) return;
      stop();
      clearTimeout(deadline);
      opener(id, where);
    });
  };
  const embeddingNotes = (i: number): number[] =>
    model.in[i]!.map((ei) => model.edges[ei]!.source)
      .filter((s) => model.nodes[s]!.kind === "note")
      .sort((a, b) => model.nodes[a]!.sort - model.nodes[b]!.sort);
  const menuItems = (i: number, list = false): MenuItem[] => {
    const node = model.nodes[i]!;
    const treeToggle: MenuItem[] = tree && (tree.children.get(i)?.length ?? 0) > 0 && i !== tree.root ? [{ label: collapsed.has(i) ? "Expand" : "Collapse", hint: "Space", onSelect: () => toggle(i) }] : [];
    if (node.kind === "unresolved") {
      const n = model.in[i]!.length;
      return [
        {
          label: `Create note “${node.label}”`,
          detail: `No note has this title yet. ${n === 1 ? "1 note links" : `${n.toLocaleString()} notes link`} to it.`,
          onSelect: () => void createFromUnresolved(i),
        },
      ];
    }
    if (node.kind === "note") {
      const items: MenuItem[] = [{ label: "Open", hint: "Enter", onSelect: () => void open(i) }];
      if (phone) items.push({ label: "Open in new pane", onSelect: () => openIn(i, "right") });
      else items.push({ label: "Open to the right", onSelect: () => openIn(i, "right") }, { label: "Open below", onSelect: () => openIn(i, "below") });
      items.push(
        { label: "Make root", hint: "R", onSelect: () => makeRoot(i) },
        { label: "Local graph around it", hint: "L", onSelect: () => localAround(i) },
        ...treeToggle,
        {
          label: "Show backlinks as a tree",
          detail: "What links here, and what links to those",
          onSelect: () => {
            makeRoot(i);
            setPrefs({ direction: "in" });
            setView("tree-up");
          },
        },
      );
      return items;
    }
    if (node.kind === "task") return [{ label: "Open task", hint: "Enter", onSelect: () => void open(i) }, ...treeToggle];
    if (node.kind === "project") return [{ label: "Open project", hint: "Enter", onSelect: () => void open(i) }, ...treeToggle];
    const embedding = embeddingNotes(i);
    if (list) {
      return [
        { heading: `${node.label} is in` },
        ...embedding.map((s) => ({ label: model.nodes[s]!.label, onSelect: () => navigate(`/notes/${model.nodes[s]!.ref}`) })),
        { label: "Back", keepOpen: true, onSelect: () => setMenu((m) => (m ? { ...m, list: false } : m)) },
      ];
    }
    if (embedding.length === 0) return [{ label: "No note shows this file", disabled: true }];
    if (embedding.length === 1) return [{ label: `Open “${model.nodes[embedding[0]!]!.label}”`, detail: "The note this file is in", onSelect: () => navigate(`/notes/${model.nodes[embedding[0]!]!.ref}`) }];
    return [
      {
        label: "Open a note it’s in",
        detail: `${embedding.length.toLocaleString()} notes show this file`,
        keepOpen: true,
        onSelect: () => setMenu((m) => (m ? { ...m, list: true } : m)),
      },
    ];
  };
  return { open, createFromUnresolved, makeRoot, localAround, toggle, menuItems };
}
