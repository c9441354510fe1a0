// Builds the graph model from notes, folders, tasks, projects and the
// parses of the note bodies on this device.
import { Cyrb53 } from "./hash";
import { EDGE_CODE, type EdgeKind, type GraphEdge, type GraphFolder, type GraphModel, type GraphNode, type NodeKind } from "./types";

export interface GraphNoteInput {
  id: string;
  title: string;
  /** The shown title when it differs (conflict suffix). */
  displayTitle?: string | null;
  folderId: string | null;
  isTemplate: boolean;
}

export interface GraphParse {
  links: readonly { target: string }[];
  embeds: readonly { hash: string; name: string }[];
  tasks: readonly string[];
  tags: readonly string[];
}

export interface GraphInput {
  notes: readonly GraphNoteInput[];
  folders: readonly { id: string; name: string; parentId: string | null }[];
  tasks: readonly { id: string; title: string; noteId: string | null; projectId: string | null; done: boolean }[];
  projects: readonly { id: string; name: string; swatch: number }[];
  parse: (noteId: string) => GraphParse | undefined;
  /** The note id a link target reaches, if any. */
  resolve: (target: string) => string | undefined;
  attachmentName?: (hash: string) => string | undefined;
}

const byId = <T extends { id: string }>(a: T, b: T): number => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);
const cmp = (a: string, b: string): number => (a < b ? -1 : a > b ? 1 : 0);

const collator = new Intl.Collator(undefined, { sensitivity: "base", numeric: true });

/** Folder ids from the top folder down to `folderId`; a cycle stops the walk. */
export function folderPath(folders: Map<string, GraphFolder>, folderId: string | null): string[] {
  const path: string[] = [];
  const seen = new Set<string>();
  let id = folderId;
  while (id !== null && !seen.has(id)) {
    seen.add(id);
    path.push(id);
    id = folders.get(id)?.parentId ?? null;
  }
  return path.reverse();
}

interface Ref {
  key: string;
  kind: EdgeKind;
}

export function buildGraphModel(input: GraphInput): GraphModel {
  const folders = new Map<string, GraphFolder>();
  for (const f of [...input.folders].sort(byId)) folders.set(f.id, { name: f.name, parentId: f.parentId });
  const notes = [...input.notes].sort(byId);
  const taskById = new Map(input.tasks.map((t) => [t.id, t]));
  const tasksByNote = new Map<string, string[]>();
  for (const t of [...input.tasks].sort(byId)) {
    if (t.noteId === null) continue;
    const list = tasksByNote.get(t.noteId) ?? [];
    list.push(t.id);
    tasksByNote.set(t.noteId, list);
  }
  const noteIds = new Set(notes.map((n) => n.id));
  const unresolvedText = new Map<string, string>();
  const attachmentNames = new Map<string, string>();
  const taskIds = new Set<string>();
  const refs = new Map<string, Ref[]>();
  const tagsOf = new Map<string, string[]>();
  const missingBodies: string[] = [];

  for (const note of notes) {
    const parse = input.parse(note.id);
    if (!parse) {
      missingBodies.push(note.id);
      continue;
    }
    tagsOf.set(note.id, [...parse.tags]);
    const list: Ref[] = [];
    for (const link of parse.links) {
      if (link.target === "") continue;
      const hit = input.resolve(link.target);
      if (hit !== undefined && noteIds.has(hit)) {
        if (hit !== note.id) list.push({ key: `n:${hit}`, kind: "link" });
        continue;
      }
      const norm = link.target.trim().toLowerCase();
      if (norm === "") continue;
      if (!unresolvedText.has(norm)) unresolvedText.set(norm, link.target.trim());
      list.push({ key: `u:${norm}`, kind: "link" });
    }
    for (const embed of parse.embeds) {
      if (!attachmentNames.has(embed.hash)) attachmentNames.set(embed.hash, embed.name);
      list.push({ key: `a:${embed.hash}`, kind: "embed" });
    }
    const seenTasks = new Set<string>();
    for (const id of [...parse.tasks, ...(tasksByNote.get(note.id) ?? [])]) {
      if (seenTasks.has(id) || !taskById.has(id)) continue;
      seenTasks.add(id);
      taskIds.add(id);
      list.push({ key: `t:${id}`, kind: "task" });
    }
    refs.set(note.id, list);
  }

  const nodes: GraphNode[] = [];
  const byKey = new Map<string, number>();
  const add = (key: string, kind: NodeKind, ref: string, label: string, extra: Partial<GraphNode> = {}): void => {
    byKey.set(key, nodes.length);
    nodes.push({
      index: nodes.length,
      key,
      kind,
      ref,
      label,
      sort: 0,
      folders: [],
      tags: [],
      outLinks: 0,
      backlinks: 0,
      degree: 0,
      done: false,
      template: false,
      swatch: -1,
      project: null,
      ...extra,
    });
  };
  for (const note of notes) {
    const label = note.displayTitle?.trim() || note.title.trim() || "Untitled";
    add(`n:${note.id}`, "note", note.id, label, {
      folders: folderPath(folders, note.folderId).filter((id) => folders.has(id)),
      tags: tagsOf.get(note.id) ?? [],
      template: note.isTemplate,
    });
  }
  for (const norm of [...unresolvedText.keys()].sort(cmp)) add(`u:${norm}`, "unresolved", unresolvedText.get(norm)!, unresolvedText.get(norm)!);
  for (const hash of [...attachmentNames.keys()].sort(cmp)) {
    const name = input.attachmentName?.(hash) || attachmentNames.get(hash) || "Attachment";
    add(`a:${hash}`, "attachment", hash, name);
  }
  const taskList = [...taskIds].sort(cmp).map((id) => taskById.get(id)!);
  const projectById = new Map(input.projects.map((p) => [p.id, p]));
  for (const t of taskList) {
    add(`t:${t.id}`, "task", t.id, t.title.trim() || "Untitled task", {
      done: t.done,
      project: t.projectId !== null && projectById.has(t.projectId) ? t.projectId : null,
    });
  }
  const projectIds = [...new Set(taskList.map((t) => t.projectId).filter((p): p is string => p !== null && projectById.has(p)))].sort(cmp);
  for (const id of projectIds) {
    const p = projectById.get(id)!;
    add(`p:${id}`, "project", id, p.name.trim() || "Untitled", { swatch: p.swatch });
  }

  const edges: GraphEdge[] = [];
  const addEdge = (source: number, target: number, kind: EdgeKind, weight: number): GraphEdge => {
    const edge = { index: edges.length, source, target, kind, weight };
    edges.push(edge);
    return edge;
  };
  for (const note of notes) {
    const list = refs.get(note.id);
    if (!list) continue;
    const source = byKey.get(`n:${note.id}`)!;
    const made = new Map<number, GraphEdge>();
    for (const ref of list) {
      const target = byKey.get(ref.key)!;
      const edge = made.get(target);
      if (edge) {
        if (edge.kind !== "task") edge.weight += 1;
      } else made.set(target, addEdge(source, target, ref.kind, 1));
    }
  }
  for (const pid of projectIds) {
    const source = byKey.get(`p:${pid}`)!;
    const taskNodes = new Set<number>();
    for (const t of taskList) if (t.projectId === pid) taskNodes.add(byKey.get(`t:${t.id}`)!);
    for (const t of taskNodes) addEdge(source, t, "project", 1);
    const perNote = new Map<number, number>();
    for (const e of edges) if (e.kind === "task" && taskNodes.has(e.target)) perNote.set(e.source, (perNote.get(e.source) ?? 0) + 1);
    for (const n of [...perNote.keys()].sort((a, b) => a - b)) addEdge(source, n, "project-note", perNote.get(n)!);
  }

  const out: number[][] = nodes.map(() => []);
  const inn: number[][] = nodes.map(() => []);
  const neighbours: Set<number>[] = nodes.map(() => new Set());
  for (const e of edges) {
    out[e.source]!.push(e.index);
    inn[e.target]!.push(e.index);
    if (e.source !== e.target) {
      neighbours[e.source]!.add(e.target);
      neighbours[e.target]!.add(e.source);
    }
    if (e.kind === "link" && nodes[e.target]!.kind === "note") nodes[e.source]!.outLinks++;
    if (e.kind === "link") nodes[e.target]!.backlinks++;
  }
  nodes.forEach((n, i) => (n.degree = neighbours[i]!.size));

  const order = nodes.map((n) => n.index).sort((a, b) => collator.compare(nodes[a]!.label, nodes[b]!.label) || cmp(nodes[a]!.key, nodes[b]!.key));
  order.forEach((idx, rank) => (nodes[idx]!.sort = rank));

  const model: GraphModel = { nodes, edges, byKey, out, in: inn, folders, missingBodies, structure: "" };
  model.structure = graphStructureHash(model);
  return model;
}

/** "<nodes>.<edges>.<hash>": equal strings mean a layout can be reused. */
export function graphStructureHash(model: Pick<GraphModel, "nodes" | "edges" | "folders">): string {
  const h = new Cyrb53();
  for (const n of model.nodes) {
    h.str(n.key);
    for (const f of n.folders) h.str(f);
  }
  for (const e of model.edges) h.num(e.source).num(e.target).num(EDGE_CODE[e.kind]);
  for (const [id, f] of model.folders) h.str(id).str(f.parentId ?? "");
  return `${model.nodes.length}.${model.edges.length}.${h.toString()}`;
}
