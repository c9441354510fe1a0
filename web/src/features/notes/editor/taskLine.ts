// The `/task` line: typed text that becomes a task of the note on Enter,
// with a hint of what quick add reads in it at the end of the line.
import { completionStatus } from "@codemirror/autocomplete";
import type { EditorState, Extension } from "@codemirror/state";
import { Decoration, EditorView, ViewPlugin, WidgetType, type DecorationSet, type ViewUpdate } from "@codemirror/view";
import { taskEmbedText } from "../model/taskEmbeds";
import { isInCode } from "./code";
import { refreshEffect, type ContextRef } from "./context";

export interface TaskLine {
  /** Indentation, bullet and task box. */
  prefix: string;
  /** The task's text: the line without its prefix and "/task". */
  text: string;
}

const PREFIX = /^(\s*(?:[-*+]\s+)?(?:\[[ xX]\]\s+)?)/;

export function parseTaskLine(line: string): TaskLine | null {
  const prefix = PREFIX.exec(line)![1]!;
  const rest = line.slice(prefix.length);
  const lead = /^\/task\s+(\S.*?)\s*$/.exec(rest);
  if (lead) return { prefix, text: lead[1]! };
  const tail = /^(\S.*?)\s+\/task\s*$/.exec(rest);
  if (tail) return { prefix, text: tail[1]! };
  return null;
}

/** The lines a made task leaves: the embed in place of the text, then a fresh item with an open box. */
export function taskLineReplacement(line: TaskLine, id: string): string {
  return `${line.prefix}${taskEmbedText(id)}\n${line.prefix.replace(/\[[xX]\]/, "[ ]")}`;
}

/** The `/task` line at the cursor, when the cursor is a single caret outside code. */
function taskLineAtCursor(state: EditorState): (TaskLine & { from: number; to: number }) | null {
  const sel = state.selection.main;
  if (!sel.empty || state.selection.ranges.length > 1) return null;
  const line = state.doc.lineAt(sel.head);
  const parsed = parseTaskLine(line.text);
  if (!parsed || isInCode(state, line.from + parsed.prefix.length)) return null;
  return { ...parsed, from: line.from, to: line.to };
}

/** Enter on a `/task` line at its end: make the task and put its embed there. */
export function addTaskOnEnter(ref: ContextRef) {
  return (view: EditorView): boolean => {
    const { state } = view;
    if (state.readOnly || completionStatus(state) === "active") return false;
    const line = taskLineAtCursor(state);
    if (!line || state.selection.main.head !== line.to) return false;
    const id = ref.current.addTask(line.text);
    if (!id) return false;
    const insert = taskLineReplacement(line, id);
    view.dispatch({ changes: { from: line.from, to: line.to, insert }, selection: { anchor: line.from + insert.length }, userEvent: "input" });
    return true;
  };
}

class TaskPreviewWidget extends WidgetType {
  constructor(readonly text: string) {
    super();
  }
  override eq(other: TaskPreviewWidget): boolean {
    return other.text === this.text;
  }
  override toDOM(): HTMLElement {
    const span = document.createElement("span");
    span.className = "cm-task-preview";
    span.textContent = this.text;
    span.setAttribute("aria-hidden", "true");
    return span;
  }
}

/** The hint at the end of a `/task` line. */
export function taskPreviewText(hints: readonly string[]): string {
  return hints.length > 0 ? `→ ${hints.join(" · ")} · Enter adds it` : "Enter adds it";
}

/** Draws the hint while the focused editor's caret is on a `/task` line. */
export function taskPreview(ref: ContextRef): Extension {
  return ViewPlugin.fromClass(
    class {
      decorations: DecorationSet = Decoration.none;
      constructor(view: EditorView) {
        this.decorations = this.build(view);
      }
      update(update: ViewUpdate): void {
        const refresh = update.transactions.some((t) => t.effects.some((e) => e.is(refreshEffect)));
        if (update.docChanged || update.selectionSet || update.focusChanged || refresh) this.decorations = this.build(update.view);
      }
      build(view: EditorView): DecorationSet {
        if (!view.hasFocus) return Decoration.none;
        const line = taskLineAtCursor(view.state);
        if (!line) return Decoration.none;
        const widget = new TaskPreviewWidget(taskPreviewText(ref.current.preview(line.text)));
        return Decoration.set([Decoration.widget({ widget, side: 1 }).range(line.to)]);
      }
    },
    { decorations: (v) => v.decorations },
  );
}
