import { markdown, markdownLanguage } from "@codemirror/lang-markdown";
import { EditorState, type ChangeSpec } from "@codemirror/state";
import type { DecorationSet } from "@codemirror/view";
import { describe, expect, it } from "vitest";
import { seededRandom } from "../../../lib/random";
import { emptyContext, type ContextRef } from "./context";
import { chipLines, markLines } from "./decorations";
import { buildAll, intersectSpans, lineSpans, nextMarks, subtractSpans, type BuildLines, type LineMarks, type LineSpan } from "./lineMarks";

const ref: ContextRef = {
  current: {
    ...emptyContext,
    exists: (target) => target.startsWith("Known"),
    task: (id) => (id === "t1" ? { title: "One", done: false, due: null, dueTime: null, priority: 2 } : undefined),
  },
};
const builds: Record<string, BuildLines> = {
  marks: (state, spans) => markLines(state, spans, ref),
  chips: (state, spans) => chipLines(state, spans, ref),
};

const stateOf = (doc: string): EditorState => EditorState.create({ doc, extensions: [markdown({ base: markdownLanguage, addKeymap: false })] });

/** Each decoration as its span and what it draws. */
function described(set: DecorationSet): string[] {
  const out: string[] = [];
  set.between(0, 1e9, (from, to, deco) => {
    const spec = deco.spec as { class?: string; attributes?: { title?: string }; widget?: object };
    const widget = spec.widget ? `${spec.widget.constructor.name} ${JSON.stringify(spec.widget, (k, v: unknown) => (k === "ref" ? undefined : v))}` : "";
    out.push(`${from}-${to} ${spec.class ?? ""} ${spec.attributes?.title ?? ""} ${widget}`);
  });
  return out;
}

describe("line spans", () => {
  const spans = (...pairs: [number, number][]): LineSpan[] => pairs.map(([from, to]) => ({ from, to }));
  // Lines of "aaa\nbbb\nccc\nddd": 0-3, 4-7, 8-11, 12-15.
  const state = stateOf("aaa\nbbb\nccc\nddd");
  it.each([
    ["widened to whole lines", [{ from: 1, to: 5 }], spans([0, 7])],
    ["merged where lines meet", [{ from: 9, to: 9 }, { from: 0, to: 2 }, { from: 4, to: 4 }], spans([0, 11])],
    ["kept apart across a line", [{ from: 0, to: 0 }, { from: 13, to: 13 }], spans([0, 3], [12, 15])],
  ])("%s", (_, ranges, want) => expect(lineSpans(state, ranges)).toEqual(want));
  it.each([
    ["a middle line cut out", spans([0, 15]), spans([4, 7]), spans([0, 3], [8, 15])],
    ["the first and last lines cut", spans([0, 15]), spans([0, 3], [12, 15]), spans([4, 11])],
    ["nothing left", spans([4, 7]), spans([0, 15]), spans()],
    ["cuts elsewhere", spans([4, 7]), spans([12, 15]), spans([4, 7])],
  ])("subtracting: %s", (_, a, b, want) => expect(subtractSpans(a, b)).toEqual(want));
  it("intersects", () => expect(intersectSpans(spans([0, 7], [12, 15]), spans([4, 15]))).toEqual(spans([4, 7], [12, 15])));
});

const LINES = [
  "# Heading",
  "Setext title",
  "---",
  "===",
  "A paragraph with [[Known note]] and [[Missing]] links.",
  "`code that runs",
  "on` and [[Known in code]]",
  "> quoted [[Known q]]",
  "lazy line of the quote",
  "- [ ] open task {{task:t1}}",
  "- [x] done task {{task:t2}}",
  "  - [X] nested",
  "```",
  "fenced [[Known fenced]] {{task:t1}}",
  "```",
  "    indented code",
  "",
  "## Two",
  "plain words",
  "",
];
const PIECES = ["\n", "\n\n", "```", "> ", "- [ ] ", "- [x] ", "[[", "]]", "[[Known x]]", "`", "# ", "---", "===", "    ", "x", "{{task:t1}}", " ", "abc"];

describe("decorations kept across edits", () => {
  // Random edits and scrolls; after each, the kept decorations must equal a fresh build of what is in view.
  const seed = Number(process.env.TEST_SEED ?? Date.now() % 1_000_000);
  it.each(Object.keys(builds))(`%s equal a full build after random edits (seed ${seed})`, (name) => {
    console.log(`line marks (${name}): seed ${seed}`);
    const build = builds[name]!;
    const random = seededRandom(seed);
    const pick = <T>(list: readonly T[]): T => list[random.int(0, list.length - 1)]!;
    const lines: string[] = [];
    for (let i = 0; i < 60; i++) lines.push(pick(LINES));
    let state = stateOf(lines.join("\n"));
    const window = (s: EditorState): { from: number; to: number }[] => {
      const n = s.doc.lines;
      const first = random.int(1, n);
      const last = random.int(first, Math.min(n, first + 30));
      const ranges = [{ from: s.doc.line(first).from, to: s.doc.line(last).to }];
      // Sometimes a second stretch, as when a block in between is hidden.
      if (random.random() < 0.2 && last + 2 <= n) ranges.push({ from: s.doc.line(last + 2).from, to: s.doc.line(random.int(last + 2, n)).to });
      // Sometimes not on line boundaries.
      if (random.random() < 0.2) ranges[0]!.from = random.int(ranges[0]!.from, ranges[0]!.to);
      return ranges;
    };
    let visible = window(state);
    let marks: LineMarks = buildAll(state, visible, build);
    let kept = 0;
    for (let step = 0; step < 400; step++) {
      const start = state;
      const changes: ChangeSpec[] = [];
      const length = start.doc.length;
      if (random.random() < 0.85) {
        const count = random.random() < 0.8 ? 1 : 2;
        const points = Array.from({ length: count * 2 }, () => random.int(0, length)).sort((a, b) => a - b);
        for (let c = 0; c < count; c++) {
          const from = points[c * 2]!;
          const to = random.random() < 0.6 ? from : Math.min(points[c * 2 + 1]!, from + 12);
          changes.push({ from, to, insert: random.random() < 0.8 ? pick(PIECES) : "" });
        }
      }
      const tr = start.update({ changes });
      state = tr.state;
      // Scrolls come now and then; a keystroke mostly leaves the view where it was.
      const mappedVisible =
        random.random() < 0.25
          ? window(state)
          : visible.map((r) => ({ from: tr.changes.mapPos(r.from, 1), to: Math.max(tr.changes.mapPos(r.from, 1), tr.changes.mapPos(r.to, -1)) }));
      const next = nextMarks(marks, start, state, tr.changes, mappedVisible, build);
      const full = buildAll(state, mappedVisible, build);
      if (next) {
        kept++;
        expect(described(next.set), `step ${step}, seed ${seed}`).toEqual(described(full.set));
        expect(next.spans).toEqual(full.spans);
      }
      marks = next ?? full;
      visible = mappedVisible;
      if (state.doc.length > 4000) {
        state = stateOf(state.doc.sliceString(0, 2000));
        visible = window(state);
        marks = buildAll(state, visible, build);
      }
    }
    // Most edits keep what they can: the comparison above ran.
    expect(kept).toBeGreaterThan(200);
  });

  it("typing in a paragraph rebuilds only its block", () => {
    const doc = ["# Title", "", "first [[Known a]]", "", "second [[Missing b]]", "", "third"].join("\n");
    let state = stateOf(doc);
    const calls: LineSpan[][] = [];
    const build: BuildLines = (s, spans) => {
      calls.push(spans.map((x) => ({ ...x })));
      return markLines(s, spans, ref);
    };
    const marks = buildAll(state, [{ from: 0, to: state.doc.length }], build);
    const at = doc.indexOf("second") + 6;
    const tr = state.update({ changes: { from: at, insert: "!" } });
    state = tr.state;
    const next = nextMarks(marks, tr.startState, state, tr.changes, [{ from: 0, to: state.doc.length }], build);
    const line = state.doc.lineAt(at);
    expect(calls.at(-1)).toEqual([{ from: line.from, to: line.to }]);
    expect(described(next!.set)).toEqual(described(buildAll(state, [{ from: 0, to: state.doc.length }], build).set));
  });

  it("opening a fence reaches the lines below it", () => {
    const doc = ["intro", "", "text [[Known a]]", "", "more [[Known b]]"].join("\n");
    const state = stateOf(doc);
    const all = (s: EditorState) => [{ from: 0, to: s.doc.length }];
    const marks = buildAll(state, all(state), builds.marks!);
    const tr = state.update({ changes: { from: doc.indexOf("text"), insert: "```\n" } });
    const next = nextMarks(marks, state, tr.state, tr.changes, all(tr.state), builds.marks!) ?? buildAll(tr.state, all(tr.state), builds.marks!);
    expect(described(next.set).filter((d) => d.includes("cm-code-line"))).toHaveLength(4);
    expect(described(next.set).filter((d) => d.includes("cm-wikilink"))).toHaveLength(0);
  });
});
