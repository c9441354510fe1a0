// Decorations drawn in every view mode: heading, code and quote line
// classes, task boxes as checkboxes, wiki links marked (missing ones too),
// and task embeds as chips the cursor steps over in one move. Only the
// visible ranges are decorated.
import { syntaxTree } from "@codemirror/language";
import { RangeSetBuilder, type Extension, type Range } from "@codemirror/state";
import { Decoration, EditorView, ViewPlugin, type DecorationSet, type ViewUpdate } from "@codemirror/view";
import { localDateOf } from "../../../lib/dates/calendar";
import { nowTime } from "../../../lib/dates/time";
import { parseWikiLinks } from "../model/links";
import { parseTaskEmbeds } from "../model/taskEmbeds";
import { isInCode } from "./code";
import { refreshEffect, type ContextRef } from "./context";
import { CheckboxWidget, TaskChipWidget, chipView } from "./widgets";
import { visibleTreeChanged } from "./treeChange";

const HEADING = /^(?:ATXHeading|SetextHeading)([1-6])$/;

export function hasRefresh(update: ViewUpdate): boolean {
  return update.transactions.some((t) => t.effects.some((e) => e.is(refreshEffect)));
}

/** The line classes, checkboxes and link marks of the visible text. */
function buildMarks(view: EditorView, ref: ContextRef): DecorationSet {
  const { state } = view;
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
  for (const { from, to } of view.visibleRanges) {
    syntaxTree(state).iterate({
      from,
      to,
      enter(node) {
        const heading = HEADING.exec(node.name);
        if (heading) eachLine(node.from, node.to, `cm-heading-line cm-heading-${heading[1]}`);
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
  return Decoration.set(ranges, true);
}

/** Task embeds as chips, over the visible text. */
function buildChips(view: EditorView, ref: ContextRef): DecorationSet {
  const { state } = view;
  const builder = new RangeSetBuilder<Decoration>();
  const now = Date.now();
  const today = localDateOf(now);
  const time = nowTime(now);
  const canOpen = ref.current.openTask !== undefined;
  for (const { from, to } of view.visibleRanges) {
    for (const embed of parseTaskEmbeds(state.sliceDoc(from, to))) {
      const start = from + embed.from;
      if (isInCode(state, start)) continue;
      const chip = chipView(embed.id, ref.current.task(embed.id), today, time, canOpen);
      builder.add(start, from + embed.to, Decoration.replace({ widget: new TaskChipWidget(chip, ref) }));
    }
  }
  return builder.finish();
}

export function noteDecorations(ref: ContextRef): Extension {
  const marks = ViewPlugin.fromClass(
    class {
      decorations: DecorationSet;
      constructor(view: EditorView) {
        this.decorations = buildMarks(view, ref);
      }
      update(update: ViewUpdate): void {
        if (update.docChanged || update.viewportChanged || hasRefresh(update) || visibleTreeChanged(update)) {
          this.decorations = buildMarks(update.view, ref);
        }
      }
    },
    { decorations: (v) => v.decorations },
  );
  const chips = ViewPlugin.fromClass(
    class {
      decorations: DecorationSet;
      constructor(view: EditorView) {
        this.decorations = buildChips(view, ref);
      }
      update(update: ViewUpdate): void {
        if (update.docChanged || update.viewportChanged || hasRefresh(update) || visibleTreeChanged(update)) {
          this.decorations = buildChips(update.view, ref);
        }
      }
    },
    {
      decorations: (v) => v.decorations,
      provide: (plugin) => EditorView.atomicRanges.of((view) => view.plugin(plugin)?.decorations ?? Decoration.none),
    },
  );
  return [marks, chips];
}
