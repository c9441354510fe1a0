// A small builder of graph inputs for tests.
import type { GraphInput, GraphParse } from "./build";

export interface NoteSpec {
  id: string;
  title?: string;
  folder?: string | null;
  text?: string | null;
  template?: boolean;
  tags?: string[];
  tasks?: string[];
}

export function input(notes: NoteSpec[], extra: Partial<GraphInput> = {}): GraphInput {
  const byTitle = new Map<string, string>();
  for (const n of notes) byTitle.set((n.title ?? n.id).toLowerCase(), n.id);
  const parses = new Map<string, GraphParse>();
  for (const n of notes) {
    if (n.text === null) continue;
    const text = n.text ?? "";
    parses.set(n.id, {
      links: [...text.matchAll(/\[\[([^\]]+)\]\]/g)].map((m) => ({ target: m[1]!.trim() })),
      embeds: [...text.matchAll(/!\[([^\]]*)\]\(attachment:([0-9a-f]+)\)/g)].map((m) => ({ name: m[1]!, hash: m[2]! })),
      tasks: n.tasks ?? [],
      tags: n.tags ?? [],
    });
  }
  return {
    notes: notes.map((n) => ({ id: n.id, title: n.title ?? n.id, folderId: n.folder ?? null, isTemplate: n.template ?? false })),
    folders: [],
    tasks: [],
    projects: [],
    parse: (id) => parses.get(id),
    resolve: (t) => byTitle.get(t.trim().toLowerCase()),
    ...extra,
  };
}
