// Enter, Backspace and the bullet rule: leave an empty quote line, continue
// lists kept tight, delete list and quote markup backwards, and change a
// continued bullet when a different one is typed.
import { deleteMarkupBackward, insertNewlineContinueMarkupCommand } from "@codemirror/lang-markdown";
import { Prec, type Extension } from "@codemirror/state";
import { EditorView, keymap } from "@codemirror/view";

const continueTight = insertNewlineContinueMarkupCommand({ nonTightLists: false });

/** Enter on a line holding only a quote mark, below a quote line: the line empties and the quote ends. */
export function leaveEmptyQuote(view: EditorView): boolean {
  const { state } = view;
  const sel = state.selection.main;
  if (!sel.empty || state.readOnly) return false;
  const line = state.doc.lineAt(sel.head);
  if (sel.head !== line.to || !/^\s*>\s?$/.test(line.text) || line.number === 1) return false;
  if (!/^\s*>/.test(state.doc.line(line.number - 1).text)) return false;
  view.dispatch({ changes: { from: line.from, to: line.to }, selection: { anchor: line.from }, userEvent: "delete" });
  return true;
}

export function markdownEnter(view: EditorView): boolean {
  if (view.state.readOnly) return false;
  return leaveEmptyQuote(view) || continueTight(view);
}

export function markdownBackspace(view: EditorView): boolean {
  return !view.state.readOnly && deleteMarkupBackward(view);
}

/** Enter (after the `/task` key) and Backspace, above the default keys. */
export const markdownKeys: Extension = Prec.high(
  keymap.of([
    { key: "Enter", run: markdownEnter },
    { key: "Backspace", run: markdownBackspace },
  ]),
);

/** A space typed after "- -" (any two bullet marks) leaves the second mark as the line's bullet. */
export const bulletReplacement: Extension = EditorView.inputHandler.of((view, from, to, text) => {
  if (text !== " " || from !== to || view.state.readOnly) return false;
  const line = view.state.doc.lineAt(from);
  const m = /^(\s*)[-*+] ([-*+])$/.exec(view.state.sliceDoc(line.from, from));
  if (!m) return false;
  const start = line.from + m[1]!.length;
  view.dispatch({ changes: { from: start, to: from, insert: `${m[2]} ` }, selection: { anchor: start + 2 }, userEvent: "input.type" });
  return true;
});
