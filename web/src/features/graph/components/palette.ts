// What the graph gives the command palette: on a note's page, that note in
// the graph and its backlinks as a tree.
import { decodeSegment } from "../../../lib/decodeSegment";
import { notesData } from "../../notes";
import type { PaletteProvider } from "../../palette";

export const graphPalette: PaletteProvider = {
  items(context) {
    const note = /^\/notes\/([^/?#]+)/.exec(context.pathname);
    const id = note ? decodeSegment(note[1]!) : null;
    if (id === null) return [];
    const title = notesData(context.engine).titles.get(id);
    if (title === undefined) return [];
    const q = encodeURIComponent(id);
    return [
      { key: "action:note-graph", section: "Actions", label: "Show this note in graph", icon: "graph", detail: title, keywords: "graph local links connections network map neighbours", run: () => context.navigate(`/graph?root=${q}&scope=local`) },
      { key: "action:note-backlinks", section: "Actions", label: "Show backlinks as a tree", icon: "graph", detail: title, keywords: "graph tree backlinks linked from incoming references mentions", run: () => context.navigate(`/graph?root=${q}&view=tree-up&dir=in`) },
    ];
  },
};
