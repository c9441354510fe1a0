// Decorations that each belong to one line, kept across edits: a keystroke
// rebuilds only the lines it touched (widened to the top-level blocks around
// them, whose structure can reach further lines) and maps the rest through
// the change; a scroll builds only the lines that came into view. When the
// blocks elsewhere in view were parsed differently (a fence opened, the
// parse not yet as far), everything in view is built again.
import { syntaxTree } from "@codemirror/language";
import type { ChangeDesc, EditorState, Range } from "@codemirror/state";
import { Decoration, type DecorationSet } from "@codemirror/view";
import type { Tree } from "@lezer/common";

/** A stretch of whole lines: `from` a line's start, `to` a line's end. */
export interface LineSpan {
  from: number;
  to: number;
}

/** The decorations of the lines in `spans` (sorted, apart), each starting on its own line. */
export type BuildLines = (state: EditorState, spans: readonly LineSpan[]) => Range<Decoration>[];

export interface LineMarks {
  set: DecorationSet;
  /** The lines the set was built for. */
  spans: readonly LineSpan[];
}

/** The ranges widened to whole lines, sorted and merged where they meet. */
export function lineSpans(state: EditorState, ranges: readonly { from: number; to: number }[]): LineSpan[] {
  const doc = state.doc;
  const widened = ranges.map((r) => {
    const from = Math.max(0, Math.min(r.from, r.to, doc.length));
    const to = Math.min(doc.length, Math.max(r.from, r.to, 0));
    return { from: doc.lineAt(from).from, to: doc.lineAt(to).to };
  });
  widened.sort((a, b) => a.from - b.from);
  const out: LineSpan[] = [];
  for (const span of widened) {
    const last = out[out.length - 1];
    if (last && span.from <= last.to + 1) last.to = Math.max(last.to, span.to);
    else out.push({ ...span });
  }
  return out;
}

/** The lines of `a` not in `b` (both line spans, sorted). */
export function subtractSpans(a: readonly LineSpan[], b: readonly LineSpan[]): LineSpan[] {
  const out: LineSpan[] = [];
  for (const span of a) {
    let from = span.from;
    for (const cut of b) {
      if (cut.to < from || cut.from > span.to) continue;
      // The line before a cut ends one before its start; the line after it starts one after its end.
      if (cut.from > from) out.push({ from, to: cut.from - 1 });
      from = cut.to + 1;
      if (from > span.to) break;
    }
    if (from <= span.to) out.push({ from, to: span.to });
  }
  return out;
}

/** The lines in both (line spans, sorted). */
export function intersectSpans(a: readonly LineSpan[], b: readonly LineSpan[]): LineSpan[] {
  const out: LineSpan[] = [];
  for (const x of a) {
    for (const y of b) {
      const from = Math.max(x.from, y.from);
      const to = Math.min(x.to, y.to);
      if (from <= to) out.push({ from, to });
    }
  }
  return out.sort((p, q) => p.from - q.from);
}

const within = (spans: readonly LineSpan[], pos: number): boolean => spans.some((s) => pos >= s.from && pos <= s.to);
const overlaps = (spans: readonly LineSpan[], from: number, to: number): boolean => spans.some((s) => from <= s.to && to >= s.from);

/** The top-level blocks (looking through grouping nodes) over [from, to], as type and span. */
function topBlocks(tree: Tree, from: number, to: number, each: (type: number, from: number, to: number) => void): void {
  let top = true;
  tree.iterate({
    from,
    to,
    enter(node) {
      if (top) {
        top = false;
        return undefined;
      }
      each(node.type.id, node.from, node.to);
      return false;
    },
  });
}

/** Everything in view built afresh. */
export function buildAll(state: EditorState, visible: readonly { from: number; to: number }[], build: BuildLines): LineMarks {
  const spans = lineSpans(state, visible);
  return { set: Decoration.set(build(state, spans), true), spans };
}

/**
 * The decorations after `changes` took `start` to `state` (none for a
 * scroll) with `visible` now in view, reusing `prev` where its lines and the
 * blocks around them are as they were; null when everything in view must be
 * built again.
 */
export function nextMarks(
  prev: LineMarks,
  start: EditorState,
  state: EditorState,
  changes: ChangeDesc,
  visible: readonly { from: number; to: number }[],
  build: BuildLines,
): LineMarks | null {
  const spans = lineSpans(state, visible);
  const oldTree = syntaxTree(start);
  const newTree = syntaxTree(state);
  // The changed lines, and the blocks they sit in before and after the change.
  const touched: LineSpan[] = [];
  changes.iterChangedRanges((fromA, toA, fromB, toB) => {
    touched.push({ from: fromB, to: toB });
    topBlocks(oldTree, fromA, toA, (_, from, to) => touched.push({ from: changes.mapPos(from, -1), to: changes.mapPos(to, 1) }));
  });
  const widened = [...touched];
  for (const span of touched) topBlocks(newTree, span.from, span.to, (_, from, to) => widened.push({ from, to }));
  const dirty = lineSpans(state, widened);
  const mapped = lineSpans(
    state,
    prev.spans.map((s) => ({ from: changes.mapPos(s.from, 1), to: changes.mapPos(s.to, -1) })),
  );
  const kept = intersectSpans(subtractSpans(mapped, dirty), spans);
  if (kept.length > 0) {
    // The blocks over the kept lines must be the ones the old decorations were built from.
    const before = new Set<string>();
    for (const s of prev.spans) {
      topBlocks(oldTree, s.from, s.to, (type, from, to) => {
        const a = changes.mapPos(from, 1);
        const b = changes.mapPos(to, -1);
        if (overlaps(kept, a, b)) before.add(`${type}:${a}:${b}`);
      });
    }
    const after = new Set<string>();
    for (const s of kept) topBlocks(newTree, s.from, s.to, (type, from, to) => void after.add(`${type}:${from}:${to}`));
    if (before.size !== after.size || [...after].some((key) => !before.has(key))) return null;
  }
  const fresh = subtractSpans(spans, kept);
  const set = prev.set.map(changes).update({
    filter: (from) => within(kept, from),
    add: fresh.length > 0 ? build(state, fresh) : [],
    sort: true,
  });
  return { set, spans };
}
