// Completion without icons, from three sources: note titles after two
// opening brackets, the "/task" command at a line start, and projects after
// "#" on a `/task` line.
import type { Completion, CompletionContext, CompletionResult, CompletionSource } from "@codemirror/autocomplete";
import type { EditorView } from "@codemirror/view";
import { isInCode } from "./code";
import type { ContextRef, EditorProject } from "./context";
import { parseTaskLine } from "./taskLine";

/** Inserts a note title and, unless they follow already, the closing brackets; the cursor goes after them. */
function applyTitle(label: string) {
  return (view: EditorView, _completion: Completion, from: number, to: number): void => {
    const closed = view.state.sliceDoc(to, to + 2) === "]]";
    const insert = closed ? label : `${label}]]`;
    view.dispatch({ changes: { from, to, insert }, selection: { anchor: from + label.length + 2 }, userEvent: "input.complete" });
  };
}

export function wikiLinkSource(ref: ContextRef): CompletionSource {
  return (context: CompletionContext): CompletionResult | null => {
    const match = context.matchBefore(/\[\[[^[\]|#\n]*$/);
    if (!match || isInCode(context.state, match.from)) return null;
    const options = ref.current.linkOptions().map(
      (o): Completion => ({ label: o.label, ...(o.detail !== null ? { detail: o.detail } : {}), apply: applyTitle(o.label) }),
    );
    return { from: match.from + 2, options, validFor: /^[^[\]|#\n]*$/ };
  };
}

export const slashSource: CompletionSource = (context) => {
  const line = context.state.doc.lineAt(context.pos);
  const before = context.state.sliceDoc(line.from, context.pos);
  const m = /^(\s*(?:[-*+]\s+)?(?:\[[ xX]\]\s+)?)\/\w*$/.exec(before);
  if (!m || isInCode(context.state, context.pos)) return null;
  return {
    from: line.from + m[1]!.length,
    options: [{ label: "/task", detail: "then type the task and press Enter", apply: "/task " }],
    validFor: /^\/\w*$/,
  };
};

/** Projects for a typed name, as quick add ranks them: name prefix, word prefix, contained; at most six. */
export function rankProjects(projects: readonly EditorProject[], query: string): EditorProject[] {
  const q = query.trim().toLowerCase();
  if (q === "") return projects.slice(0, 6);
  const squeezed = q.replace(/\s+/g, "");
  const ranked: { p: EditorProject; rank: number; at: number }[] = [];
  projects.forEach((p, at) => {
    const name = p.name.toLowerCase();
    let rank = -1;
    if (name.startsWith(q) || name.replace(/\s+/g, "").startsWith(squeezed)) rank = 0;
    else if (name.split(/\s+/).some((w) => w.startsWith(q))) rank = 1;
    else if (name.includes(q)) rank = 2;
    if (rank >= 0) ranked.push({ p, rank, at });
  });
  return ranked.sort((a, b) => a.rank - b.rank || a.at - b.at).slice(0, 6).map((r) => r.p);
}

/** "#Name", or the name quoted after "#" when it holds white space. */
export function projectToken(name: string): string {
  if (!/\s/.test(name)) return `#${name}`;
  if (name.includes('"') && !name.includes("'")) return `#'${name}'`;
  return `#"${name}"`;
}

export function projectSource(ref: ContextRef): CompletionSource {
  return (context) => {
    const line = context.state.doc.lineAt(context.pos);
    if (!parseTaskLine(line.text) || isInCode(context.state, line.from)) return null;
    const before = context.state.sliceDoc(line.from, context.pos);
    const m = /(?:^|\s)(#(?:["'“‘]([^"'”’]*)|(\S*)))$/.exec(before);
    if (!m) return null;
    const from = context.pos - m[1]!.length;
    const query = m[2] ?? m[3] ?? "";
    const options = rankProjects(ref.current.projects(), query).map(
      (p): Completion => ({
        label: p.name,
        apply: (view, _c, start, end) => {
          const token = projectToken(p.name);
          const spaced = view.state.sliceDoc(end, end + 1) === " " ? token : `${token} `;
          view.dispatch({ changes: { from: start, to: end, insert: spaced }, selection: { anchor: start + spaced.length }, userEvent: "input.complete" });
        },
      }),
    );
    return { from, options, filter: false };
  };
}
