// The live preview: Markdown marks hidden away from the cursor, bullets and
// rules drawn, tables laid out, wiki links reduced to their text. The lines
// the selection touches stay raw while the editor has the focus; while the
// mouse button is held, the raw set is frozen so text does not move under
// the pointer.
import { syntaxTree } from "@codemirror/language";
import { Facet, type EditorState, type Extension, type Range } from "@codemirror/state";
import { Decoration, EditorView, ViewPlugin, type DecorationSet, type PluginValue, type ViewUpdate } from "@codemirror/view";
import type { SyntaxNodeRef } from "@lezer/common";
import { parseWikiLinks } from "../model/links";
import { isInCode } from "./code";
import { columnStyles, splitTableLine } from "./tables";
import { BulletWidget, EmptyCellWidget, RuleWidget } from "./widgets";
import { visibleTreeChanged } from "./treeChange";

/** Whether the live preview draws; the last value given wins. */
export const livePreviewOn = Facet.define<boolean, boolean>({ combine: (values) => (values.length > 0 ? values[values.length - 1]! : true) });

/** Line numbers the selection touches, when the editor has the focus and is editable. */
export function rawLines(state: EditorState, focused: boolean): Set<number> {
  const out = new Set<number>();
  if (!focused || state.readOnly) return out;
  for (const range of state.selection.ranges) {
    const last = state.doc.lineAt(range.to).number;
    for (let n = state.doc.lineAt(range.from).number; n <= last; n++) out.add(n);
  }
  return out;
}

const sameSet = (a: Set<number>, b: Set<number>): boolean => a.size === b.size && [...a].every((n) => b.has(n));

interface Hide {
  from: number;
  to: number;
  widget?: Decoration;
}

/** The preview's decorations of the visible text, given the raw lines. */
export function previewDecorations(state: EditorState, visible: readonly { from: number; to: number }[], raw: Set<number>): DecorationSet {
  const hides: Hide[] = [];
  const others: Range<Decoration>[] = [];
  const doc = state.doc;
  const lineOf = (pos: number) => doc.lineAt(pos);
  // The raw lines' spans, so that each node asks without looking its line up.
  const rawSpans = [...raw].filter((n) => n <= doc.lines).map((n) => doc.line(n));
  const isRaw = (pos: number): boolean => rawSpans.some((line) => pos >= line.from && pos <= line.to);
  const hide = (from: number, to: number): void => {
    if (to > from) hides.push({ from, to });
  };
  const spaceAfter = (pos: number): number => (doc.sliceString(pos, pos + 1) === " " ? pos + 1 : pos);
  const bullet = Decoration.replace({ widget: new BulletWidget() });
  const rule = Decoration.replace({ widget: new RuleWidget() });

  const table = (node: SyntaxNodeRef): void => {
    const first = lineOf(node.from).number;
    const last = lineOf(node.to).number;
    for (let n = first; n <= last; n++) if (raw.has(n)) return;
    const lines = [];
    for (let n = first; n <= last; n++) lines.push(doc.line(n));
    const rows = lines.map((l) => splitTableLine(l.text));
    const styles = columnStyles(rows);
    lines.forEach((line, i) => {
      const cls = i === 0 ? "cm-table-row cm-table-head" : i === 1 ? "cm-table-delim" : "cm-table-row";
      others.push(Decoration.line({ class: cls }).range(line.from));
      if (i === 1) {
        hide(line.from, line.to);
        return;
      }
      const row = rows[i]!;
      for (const gap of row.gaps) hide(line.from + gap.from, line.from + gap.to);
      row.cells.forEach((cell, c) => {
        const style = styles[c] ?? "";
        if (cell.from === cell.to) {
          hides.push({ from: line.from + cell.from, to: line.from + cell.to, widget: Decoration.widget({ widget: new EmptyCellWidget(style), side: 1 }) });
        } else {
          others.push(Decoration.mark({ class: "cm-table-cell", attributes: { style } }).range(line.from + cell.from, line.from + cell.to));
        }
      });
    });
  };

  for (const { from, to } of visible) {
    syntaxTree(state).iterate({
      from,
      to,
      enter(node) {
        const name = node.name;
        if (name === "Image" || name === "FencedCode" || name === "CodeBlock") return false;
        if (name === "Table") {
          table(node);
          return undefined;
        }
        if (isRaw(node.from)) return undefined;
        const parent = node.node.parent;
        switch (name) {
          case "HeaderMark": {
            if (!parent || !parent.name.startsWith("ATXHeading")) return undefined;
            if (node.from === parent.from) hide(node.from, spaceAfter(node.to));
            else hide(doc.sliceString(node.from - 1, node.from) === " " ? node.from - 1 : node.from, node.to);
            return undefined;
          }
          case "EmphasisMark":
          case "StrikethroughMark":
            hide(node.from, node.to);
            return undefined;
          case "CodeMark":
            if (parent?.name === "InlineCode") hide(node.from, node.to);
            return undefined;
          case "QuoteMark":
            hide(node.from, spaceAfter(node.to));
            return undefined;
          case "ListMark": {
            if (parent?.name !== "ListItem" || parent.parent?.name !== "BulletList") return undefined;
            const after = spaceAfter(node.to);
            const isTask = parent.getChild("Task") !== null || doc.sliceString(after, after + 7) === "{{task:";
            if (isTask) hide(node.from, after);
            else hides.push({ from: node.from, to: node.to, widget: bullet });
            return undefined;
          }
          case "HorizontalRule":
            hides.push({ from: node.from, to: node.to, widget: rule });
            return false;
          case "Link": {
            const url = node.node.getChild("URL");
            const marks = node.node.getChildren("LinkMark");
            if (!url || marks.length < 2) return undefined;
            const open = marks[0]!;
            const close = marks[1]!;
            hide(open.from, open.to);
            if (close.from > open.to) {
              others.push(
                Decoration.mark({ class: "cm-md-link", attributes: { title: doc.sliceString(url.from, url.to) } }).range(open.to, close.from),
              );
            }
            hide(close.from, node.to);
            return false;
          }
        }
        return undefined;
      },
    });
    // Wiki links show only their text.
    const text = doc.sliceString(from, to);
    for (const link of parseWikiLinks(text)) {
      const start = from + link.from;
      const end = from + link.to;
      if (isRaw(start) || isInCode(state, start)) continue;
      if (link.label !== null) hide(start, start + 2 + text.slice(link.from + 2, link.to - 2).indexOf("|") + 1);
      else hide(start, start + 2);
      hide(end - 2, end);
    }
  }
  for (const n of raw) {
    if (n <= doc.lines) others.push(Decoration.line({ class: "cm-raw-line" }).range(doc.line(n).from));
  }

  // Replacements never overlap: the first one (by start) wins.
  hides.sort((a, b) => a.from - b.from || a.to - b.to);
  let end = -1;
  for (const h of hides) {
    if (h.from < end || (h.from === end && h.from === h.to && h.widget === undefined)) continue;
    others.push((h.widget ?? Decoration.replace({})).range(h.from, h.to));
    end = Math.max(end, h.to);
  }
  return Decoration.set(others, true);
}

class LivePreview implements PluginValue {
  decorations: DecorationSet = Decoration.none;
  raw = new Set<number>();
  /** The mouse button is held after a press on the text. */
  frozen = false;
  private readonly release: () => void;

  constructor(readonly view: EditorView) {
    this.raw = rawLines(view.state, view.hasFocus);
    this.decorations = this.build();
    const down = (e: PointerEvent): void => {
      if (e.pointerType === "mouse" && e.button === 0) this.frozen = true;
    };
    const up = (): void => {
      if (!this.frozen) return;
      this.frozen = false;
      const next = rawLines(view.state, view.hasFocus);
      if (!sameSet(next, this.raw)) {
        this.raw = next;
        this.decorations = this.build();
        // Ask for a redraw with the new decorations.
        view.dispatch({});
      }
    };
    view.contentDOM.addEventListener("pointerdown", down);
    window.addEventListener("pointerup", up);
    window.addEventListener("blur", up);
    this.release = () => {
      view.contentDOM.removeEventListener("pointerdown", down);
      window.removeEventListener("pointerup", up);
      window.removeEventListener("blur", up);
    };
  }

  /** Whether the preview draws this line (not raw, preview on). */
  draws(line: number): boolean {
    return this.view.state.facet(livePreviewOn) && !this.raw.has(line);
  }

  update(update: ViewUpdate): void {
    const on = update.state.facet(livePreviewOn);
    const switched = on !== update.startState.facet(livePreviewOn);
    const next = this.frozen ? this.raw : rawLines(update.state, update.view.hasFocus);
    const rawChanged = !sameSet(next, this.raw);
    this.raw = next;
    if (
      switched ||
      rawChanged ||
      update.docChanged ||
      update.viewportChanged ||
      update.state.readOnly !== update.startState.readOnly ||
      visibleTreeChanged(update)
    ) {
      this.decorations = this.build();
    }
  }

  build(): DecorationSet {
    if (!this.view.state.facet(livePreviewOn)) return Decoration.none;
    return previewDecorations(this.view.state, this.view.visibleRanges, this.raw);
  }

  destroy(): void {
    this.release();
  }
}

export const livePreviewPlugin = ViewPlugin.fromClass(LivePreview, { decorations: (v) => v.decorations });

export const livePreview: Extension = livePreviewPlugin;
