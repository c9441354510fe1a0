// The commands behind the page's toolbar and the editor handle.
import { startCompletion } from "@codemirror/autocomplete";
import { indentLess, indentMore } from "@codemirror/commands";
import { EditorSelection } from "@codemirror/state";
import type { EditorView } from "@codemirror/view";
import { formatLine, mapThroughPrefix, type LineFormat } from "./lineFormat";

/** Heading, bullet or task box on the cursor's line; the cursor keeps its place in the text. */
export function formatCommand(view: EditorView, kind: LineFormat): boolean {
  const { state } = view;
  if (state.readOnly) return false;
  const head = state.selection.main.head;
  const line = state.doc.lineAt(head);
  const change = formatLine(line.text, kind);
  const anchor = line.from + mapThroughPrefix(head - line.from, change);
  view.dispatch({
    changes: { from: line.from + change.from, to: line.from + change.to, insert: change.insert },
    selection: { anchor },
    userEvent: "input",
  });
  return true;
}

/** Wraps the selection in a wiki link; with nothing selected, starts one and offers the notes. */
export function linkCommand(view: EditorView): boolean {
  const { state } = view;
  if (state.readOnly) return false;
  const sel = state.selection.main;
  if (sel.empty) {
    view.dispatch({ changes: { from: sel.from, insert: "[[]]" }, selection: { anchor: sel.from + 2 }, userEvent: "input" });
    startCompletion(view);
    return true;
  }
  view.dispatch({
    changes: [
      { from: sel.from, insert: "[[" },
      { from: sel.to, insert: "]]" },
    ],
    selection: { anchor: sel.to + 2 },
    userEvent: "input",
  });
  return true;
}

/** "/task " at the end of the cursor's line, on a line of its own unless the line is empty or only a bullet. */
export function taskCommand(view: EditorView): boolean {
  const { state } = view;
  if (state.readOnly) return false;
  const line = state.doc.lineAt(state.selection.main.head);
  const bare = /^\s*(?:[-*+]\s+)?(?:\[[ xX]\]\s*)?$/.test(line.text);
  const insert = bare ? (line.text === "" || /\s$/.test(line.text) ? "/task " : " /task ") : "\n/task ";
  view.dispatch({ changes: { from: line.to, insert }, selection: { anchor: line.to + insert.length }, userEvent: "input" });
  return true;
}

/** Bold on or off for the selection, or for the word at the cursor. */
export function boldCommand(view: EditorView): boolean {
  const { state } = view;
  if (state.readOnly) return false;
  let { from, to } = state.selection.main;
  if (from === to) {
    const word = state.wordAt(from);
    if (word) ({ from, to } = word);
  }
  const marked = state.sliceDoc(from - 2, from) === "**" && state.sliceDoc(to, to + 2) === "**";
  if (marked) {
    view.dispatch({
      changes: [
        { from: from - 2, to: from },
        { from: to, to: to + 2 },
      ],
      selection: EditorSelection.single(from - 2, to - 2),
      userEvent: "input",
    });
  } else {
    view.dispatch({
      changes: [
        { from, insert: "**" },
        { from: to, insert: "**" },
      ],
      selection: EditorSelection.single(from + 2, to + 2),
      userEvent: "input",
    });
  }
  return true;
}

export function indentCommand(view: EditorView, more: boolean): boolean {
  if (view.state.readOnly) return false;
  return more ? indentMore(view) : indentLess(view);
}

/** Text at the end of the document. */
export function appendText(view: EditorView, text: string): void {
  view.dispatch({ changes: { from: view.state.doc.length, insert: text }, userEvent: "input" });
}

export type { LineFormat };
