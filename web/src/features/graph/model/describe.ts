// Descriptions of nodes and of the whole graph, for screen readers and tooltips.
import type { GraphGrouping } from "./groups";
import type { GraphTree, ShownTree } from "./tree";
import type { GraphModel, GraphVisibility } from "./types";
import type { GraphViewInfo } from "./views";

export const count = (n: number, noun: string): string => `${n.toLocaleString()} ${noun}${n === 1 ? "" : "s"}`;

export function kindText(model: GraphModel, i: number): string {
  const node = model.nodes[i]!;
  switch (node.kind) {
    case "note": {
      const base = node.template ? "template" : "note";
      if (node.folders.length === 0) return base;
      return `${base} in ${node.folders.map((f) => model.folders.get(f)?.name ?? "…").join(" / ")}`;
    }
    case "unresolved":
      return "unresolved link";
    case "attachment":
      return "attachment";
    case "task": {
      let s = "task";
      if (node.done) s += ", done";
      const p = node.project !== null ? model.byKey.get(`p:${node.project}`) : undefined;
      if (p !== undefined) s += `, in ${model.nodes[p]!.label}`;
      return s;
    }
    case "project":
      return "project";
  }
}

function notesLinking(model: GraphModel, i: number, kind: string): number {
  const set = new Set<number>();
  for (const ei of model.in[i]!) {
    const e = model.edges[ei]!;
    if (e.kind === kind && model.nodes[e.source]!.kind === "note") set.add(e.source);
  }
  return set.size;
}

export interface DescribeContext {
  tree?: { tree: GraphTree; siblings: (i: number) => { position: number; of: number }; hidden: ReadonlyMap<number, number> } | null;
  grouping?: GraphGrouping | null;
}

/** What a description says of a node's place in a tree: its level, its place among its siblings, what is folded away. */
export function treeContext(tree: GraphTree, shown: ShownTree): NonNullable<DescribeContext["tree"]> {
  return {
    tree,
    hidden: shown.hidden,
    siblings: (i) => {
      const p = tree.parent[i]!;
      const list = p >= 0 ? (tree.children.get(p) ?? []) : [i];
      return { position: list.indexOf(i) + 1, of: list.length };
    },
  };
}

export function describeNode(model: GraphModel, i: number, ctx: DescribeContext = {}): string {
  const node = model.nodes[i]!;
  const parts = [`${node.label}, ${kindText(model, i)}.`];
  if (node.kind === "note") {
    parts.push(`Links to ${node.outLinks.toLocaleString()}, linked from ${node.backlinks.toLocaleString()}.`);
    if (node.tags.length > 0) {
      const shown = node.tags.slice(0, 3).map((t) => `#${t}`);
      const more = node.tags.length - shown.length;
      parts.push(`Tagged ${shown.join(", ")}${more > 0 ? ` and ${more} more` : ""}.`);
    }
  } else if (node.kind === "unresolved") {
    parts.push(`No note has this title yet. Linked from ${notesLinking(model, i, "link").toLocaleString()}.`);
  } else if (node.kind === "attachment") {
    parts.push(`Embedded in ${count(notesLinking(model, i, "embed"), "note")}.`);
  } else if (node.kind === "task") {
    parts.push(`Mentioned in ${count(notesLinking(model, i, "task"), "note")}.`);
  } else {
    const tasks = model.out[i]!.filter((ei) => model.edges[ei]!.kind === "project").length;
    const notes = model.out[i]!.filter((ei) => model.edges[ei]!.kind === "project-note").length;
    parts.push(`${count(tasks, "task")}${notes > 0 ? `, ${count(notes, "note")}` : ""}.`);
  }
  const t = ctx.tree;
  if (t) {
    if (i === t.tree.root) parts.push("Root of the tree.");
    else if (t.tree.level[i]! > 0) {
      const s = t.siblings(i);
      parts.push(`Level ${t.tree.level[i]}, ${s.position} of ${s.of}.`);
    }
    const hidden = t.hidden.get(i);
    if (hidden !== undefined) parts.push(`Collapsed, ${hidden.toLocaleString()} hidden.`);
    const cut = t.tree.cut.get(i);
    if (cut) parts.push(`${count(cut, "more link")} past the depth limit.`);
  }
  let text = parts.join(" ");
  const g = ctx.grouping;
  if (g && g.by === "tag" && g.of[i]! >= 0) {
    const group = g.groups[g.of[i]!]!;
    text += ` Colour group ${group.slot === 255 ? "Other" : group.label}.`;
  }
  return text;
}

export function graphSummary(model: GraphModel, vis: GraphVisibility, view: GraphViewInfo): string {
  let notes = 0;
  let others = 0;
  let links = 0;
  for (const n of model.nodes) {
    if (!vis.nodes[n.index]) continue;
    if (n.kind === "note") notes++;
    else others++;
  }
  for (const e of model.edges) if (vis.edges[e.index]) links++;
  return `Graph of ${count(notes, "note")}${others > 0 ? `, ${count(others, "other item")}` : ""} and ${count(links, "link")}, ${view.spoken} view`;
}
