// Decorations drawn in every view mode: heading, code and quote line
// classes, task boxes as checkboxes, wiki links marked (missing ones too),
// and task embeds as chips the cursor steps over in one move. Only the
// visible lines are decorated, and a keystroke redraws only the lines it
// touched (lineMarks.ts).
import { syntaxTree } from "@codemirror/language";
import type { EditorState, Extension, Range } from "@codemirror/state";
import { Decoration, EditorView, ViewPlugin, type DecorationSet, type ViewUpdate } from "@codemirror/view";
import { localDateOf } from "../../../lib/dates/calendar";
import { nowTime } from "../../../lib/dates/time";
import { parseWikiLinks } from "../model/links";
import { parseTaskEmbeds } from "../model/taskEmbeds";
import { isInCode } from "./code";
import { refreshEffect, type ContextRef } from "./context";
import { CheckboxWidget, TaskChipWidget, chipView } from "./widgets";
import { buildAll, nextMarks, type BuildLines, type LineMarks } from "./lineMarks";
import { visibleTreeChanged } from "./treeChange";

const HEADING = /^(?:ATXHeading|SetextHeading)([1-6])$/;

export function hasRefresh(update: ViewUpdate): boolean {
  return update.transactions.some((t) => t.effects.some((e) => e.is(refreshEffect)));
}

/** The line classes, checkboxes and link marks of the given lines. */
export function markLines(state: EditorState, spans: readonly { from: number; to: number }[], ref: ContextRef): Range<Decoration>[] {
  const ranges: Range<Decoration>[] = [];
  const lineClass = (pos: number, cls: string): void => {
    ranges.push(Decoration.line({ class: cls }).range(state.doc.lineAt(pos).from));
  };
  const eachLine = (from: number, to: number, cls: string): void => {
    for (let line = state.doc.lineAt(from); ; line = state.doc.line(line.number + 1)) {
      ranges.push(Decoration.line({ class: cls }).range(line.from));
      if (line.to >= to || line.number >= state.doc.lines) break;
    }
  };
  for (const { from, to } of spans) {
    syntaxTree(state).iterate({
      from,
      to,
      enter(node) {
        const heading = HEADING.exec(node.name);
        // Blocks are cut to the lines asked for: each line is decorated by the build that covers it.
        if (heading) eachLine(Math.max(node.from, from), Math.min(node.to, to), `cm-heading-line cm-heading-${heading[1]}`);
        else if (node.name === "FencedCode" || node.name === "CodeBlock") {
          eachLine(Math.max(node.from, from), Math.min(node.to, to), "cm-code-line");
          return false;
        } else if (node.name === "Blockquote") eachLine(Math.max(node.from, from), Math.min(node.to, to), "cm-quote-line");
        else if (node.name === "TaskMarker") {
          const checked = /x/i.test(state.sliceDoc(node.from + 1, node.to - 1));
          ranges.push(Decoration.replace({ widget: new CheckboxWidget(checked) }).range(node.from, node.to));
          if (checked) lineClass(node.from, "cm-task-done");
        }
        return undefined;
      },
    });
    const text = state.sliceDoc(from, to);
    for (const link of parseWikiLinks(text)) {
      const start = from + link.from;
      if (isInCode(state, start)) continue;
      const missing = link.target !== "" && !ref.current.exists(link.target);
      const shown = link.target || link.heading || "heading";
      ranges.push(
        Decoration.mark({
          class: missing ? "cm-wikilink cm-wikilink-missing" : "cm-wikilink",
          attributes: { title: `Open “${shown}”${missing ? " (a new note)" : ""}` },
        }).range(start, from + link.to),
      );
    }
  }
  return ranges;
}

/** Task embeds as chips, over the given lines. */
export function chipLines(state: EditorState, spans: readonly { from: number; to: number }[], ref: ContextRef): Range<Decoration>[] {
  const ranges: Range<Decoration>[] = [];
  const now = Date.now();
  const today = localDateOf(now);
  const time = nowTime(now);
  const canOpen = ref.current.openTask !== undefined;
  for (const { from, to } of spans) {
    for (const embed of parseTaskEmbeds(state.sliceDoc(from, to))) {
      const start = from + embed.from;
      if (isInCode(state, start)) continue;
      const chip = chipView(embed.id, ref.current.task(embed.id), today, time, canOpen);
      ranges.push(Decoration.replace({ widget: new TaskChipWidget(chip, ref) }).range(start, from + embed.to));
    }
  }
  return ranges;
}

/**
 * A plugin keeping `build`'s decorations of the visible lines, rebuilding
 * only what an update reaches; all of them when `stamp` (what the build
 * also reads, such as the minute) moved on.
 */
function linePlugin(build: BuildLines, stamp: () => string = () => "") {
  return class {
    marks: LineMarks;
    built = stamp();
    constructor(view: EditorView) {
      this.marks = buildAll(view.state, view.visibleRanges, build);
    }
    get decorations(): DecorationSet {
      return this.marks.set;
    }
    update(update: ViewUpdate): void {
      const { view } = update;
      const now = stamp();
      if (hasRefresh(update) || now !== this.built) {
        this.built = now;
        this.marks = buildAll(view.state, view.visibleRanges, build);
      }
      else if (update.docChanged || update.viewportChanged) {
        this.marks =
          nextMarks(this.marks, update.startState, update.state, update.changes, view.visibleRanges, build) ??
          buildAll(view.state, view.visibleRanges, build);
      } else if (visibleTreeChanged(update)) this.marks = buildAll(view.state, view.visibleRanges, build);
    }
  };
}

export function noteDecorations(ref: ContextRef): Extension {
  const marks = ViewPlugin.fromClass(
    linePlugin((state, spans) => markLines(state, spans, ref)),
    { decorations: (v) => v.decorations },
  );
  const chips = ViewPlugin.fromClass(
    // A chip shows whether its task is due or late: kept chips are drawn again when the minute turns.
    linePlugin(
      (state, spans) => chipLines(state, spans, ref),
      () => nowTime(Date.now()) + localDateOf(Date.now()),
    ),
    {
      decorations: (v) => v.decorations,
      provide: (plugin) => EditorView.atomicRanges.of((view) => view.plugin(plugin)?.decorations ?? Decoration.none),
    },
  );
  return [marks, chips];
}
