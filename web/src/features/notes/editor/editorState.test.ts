// @vitest-environment jsdom
import { markdown, markdownLanguage } from "@codemirror/lang-markdown";
import { ensureSyntaxTree } from "@codemirror/language";
import { EditorSelection, EditorState } from "@codemirror/state";
import { Decoration, EditorView, type DecorationSet } from "@codemirror/view";
import { afterEach, describe, expect, it } from "vitest";
import { attachmentStatus, type AttachmentState } from "./attachmentStatus";
import { boldCommand, formatCommand, linkCommand, taskCommand } from "./commands";
import { projectSource, projectToken, rankProjects, slashSource, wikiLinkSource } from "./completion";
import { emptyContext, type ContextRef, type EditorContext } from "./context";
import { formatLine } from "./lineFormat";
import { previewDecorations, rawLines } from "./livePreview";
import { bulletReplacement, markdownBackspace, markdownEnter } from "./markdownKeys";
import { splitTableLine, columnStyles } from "./tables";
import { addTaskOnEnter, parseTaskLine, taskLineReplacement, taskPreviewText } from "./taskLine";
import { chipView } from "./widgets";
import { CompletionContext, type Completion, type CompletionResult } from "@codemirror/autocomplete";
import { linkAt } from "./linkClicks";

const views: EditorView[] = [];
afterEach(() => {
  for (const v of views.splice(0)) v.destroy();
});

/**
 * The state with its whole text parsed. A new state's own parse stops after
 * a few milliseconds (early on a busy machine), and finishing it with
 * `ensureSyntaxTree` alone leaves the state showing the partial tree; the
 * next state takes the finished one.
 */
function parsed(state: EditorState): EditorState {
  expect(ensureSyntaxTree(state, state.doc.length, 5000), "the whole text parsed").not.toBeNull();
  return state.update({}).state;
}

/** A view over text where "|" marks the cursor (or "|…|" a selection). */
function viewOf(marked: string, extra: import("@codemirror/state").Extension = []): EditorView {
  const first = marked.indexOf("|");
  const second = marked.indexOf("|", first + 1);
  const text = marked.replace(/\|/g, "");
  const selection = second < 0 ? EditorSelection.single(first) : EditorSelection.single(first, second - 1);
  const state = parsed(EditorState.create({ doc: text, selection, extensions: [markdown({ base: markdownLanguage, addKeymap: false }), bulletReplacement, extra] }));
  const view = new EditorView({ state, parent: document.body });
  views.push(view);
  return view;
}

/** The text with "|" at the cursor. */
function marked(view: EditorView): string {
  const { from, to } = view.state.selection.main;
  const doc = view.state.doc.toString();
  return from === to ? doc.slice(0, from) + "|" + doc.slice(from) : doc.slice(0, from) + "|" + doc.slice(from, to) + "|" + doc.slice(to);
}

const ref = (ctx: Partial<EditorContext> = {}): ContextRef => ({ current: { ...emptyContext, ...ctx } });

describe("formatting commands", () => {
  it.each([
    ["heading", "plain", "# plain"],
    ["heading", "# one", "## one"],
    ["heading", "## two", "### two"],
    ["heading", "### three", "three"],
    ["heading", "  - [x] item", "# item"],
    ["check", "  - [ ] task", "  task"],
    ["check", "  * item", "  - [ ] item"],
    ["check", "## Title", "- [ ] Title"],
    ["bullet", "  + item", "  item"],
    ["bullet", "  - [x] task", "  - task"],
    ["bullet", "# Title", "- Title"],
  ] as const)("%s on %j gives %j", (kind, line, want) => {
    const change = formatLine(line, kind);
    expect(line.slice(0, change.from) + change.insert + line.slice(change.to)).toBe(want);
  });

  it.each([
    ["heading", "te|xt", "# te|xt"],
    ["heading", "#|# x", "###| x"],
    ["check", "- [ |] x", "|x"],
    ["bullet", "one\n- it|em", "one\nit|em"],
  ] as const)("keeps the cursor in the text: %s on %j", (kind, text, want) => {
    const view = viewOf(text);
    formatCommand(view, kind);
    expect(marked(view)).toBe(want);
  });

  it.each([
    ["a |word| b", "a **|word|** b"],
    ["a **|word|** b", "a |word| b"],
    ["a wo|rd b", "a **|word|** b"],
  ])("bold turns %j into %j", (text, want) => {
    const view = viewOf(text);
    boldCommand(view);
    expect(marked(view)).toBe(want);
  });

  it.each([
    ["|", "/task |"],
    ["- |", "- /task |"],
    ["- [ ]|", "- [ ] /task |"],
    ["some| text", "some text\n/task |"],
  ])("task on %j gives %j", (text, want) => {
    const view = viewOf(text);
    taskCommand(view);
    expect(marked(view)).toBe(want);
  });

  it("wraps the selection in a link, the cursor after the text", () => {
    const view = viewOf("see |Plan| now");
    linkCommand(view);
    expect(marked(view)).toBe("see [[Plan|]] now");
  });
});

describe("Enter and Backspace", () => {
  it.each([
    ["- one|", "- one\n- |"],
    ["1. one|", "1. one\n2. |"],
    ["- [x] done|", "- [x] done\n- [ ] |"],
    ["> quote|", "> quote\n> |"],
    ["> quote\n> |", "> quote\n|"],
    ["> quote\n>|", "> quote\n|"],
    ["- one\n- |", "- one\n|"],
  ])("Enter on %j gives %j", (text, want) => {
    const view = viewOf(text);
    expect(markdownEnter(view)).toBe(true);
    expect(marked(view)).toBe(want);
  });

  it("keeps a list tight when Enter ends it", () => {
    const view = viewOf("- one\n- two\n- |");
    markdownEnter(view);
    expect(view.state.doc.toString()).toBe("- one\n- two\n");
  });

  it.each([
    ["- |", "|"],
    ["- a\n  - |", "- a\n  |"],
    ["> |", "|"],
    ["a|", null],
  ])("Backspace after markup on %j gives %j", (text, want) => {
    const view = viewOf(text);
    expect(markdownBackspace(view)).toBe(want !== null);
    if (want !== null) expect(marked(view)).toBe(want);
  });

  it.each([
    ["- -|", "- |"],
    ["  * +|", "  + |"],
    ["x - -|", "x - - |"],
  ])("a space after %j gives %j", (text, want) => {
    const view = viewOf(text);
    const { head } = view.state.selection.main;
    const handled = view.state.facet(EditorView.inputHandler).some((h) => h(view, head, head, " ", () => view.state.update({ changes: { from: head, insert: " " } })));
    if (!handled) view.dispatch({ changes: { from: head, insert: " " }, selection: { anchor: head + 1 } });
    expect(marked(view)).toBe(want);
  });
});

describe("the /task line", () => {
  it.each([
    ["/task call Ann", { prefix: "", text: "call Ann" }],
    ["  - [x] /task  call Ann  ", { prefix: "  - [x] ", text: "call Ann" }],
    ["call Ann tomorrow /task  ", { prefix: "", text: "call Ann tomorrow" }],
    ["/task", null],
    ["/tasks call", null],
    ["call /task Ann", null],
  ])("%j", (line, want) => {
    expect(parseTaskLine(line)).toEqual(want);
  });

  it("leaves the embed and a fresh item with an open box", () => {
    expect(taskLineReplacement({ prefix: "  - [x] ", text: "x" }, "t1")).toBe("  - [x] {{task:t1}}\n  - [ ] ");
    expect(taskPreviewText(["Tomorrow", "Priority 1"])).toBe("→ Tomorrow · Priority 1 · Enter adds it");
    expect(taskPreviewText([])).toBe("Enter adds it");
  });

  it.each([
    ["- /task call Ann|", "call Ann", "- {{task:T}}\n- |"],
    ["```\n/task in code|\n```", null, null],
    ["- /task call| Ann", null, null],
  ])("Enter on %j", (text, asked, want) => {
    const seen: string[] = [];
    const view = viewOf(text);
    const handled = addTaskOnEnter(ref({ addTask: (t) => (seen.push(t), "T") }))(view);
    expect(seen).toEqual(asked === null ? [] : [asked]);
    expect(handled).toBe(want !== null);
    if (want !== null) expect(marked(view)).toBe(want);
  });

  it("does nothing when no task is made", () => {
    const view = viewOf("/task nothing|");
    expect(addTaskOnEnter(ref({ addTask: () => null }))(view)).toBe(false);
  });
});

/** Runs a completion source at the cursor and applies the option with this label. */
function complete(view: EditorView, source: (c: CompletionContext) => CompletionResult | null | Promise<CompletionResult | null>, label: string): void {
  const result = source(new CompletionContext(view.state, view.state.selection.main.head, true)) as CompletionResult;
  const option = result.options.find((o) => o.label === label) as Completion;
  const apply = option.apply!;
  const to = view.state.selection.main.head;
  if (typeof apply === "string") view.dispatch({ changes: { from: result.from, to, insert: apply }, selection: { anchor: result.from + apply.length } });
  else apply(view, option, result.from, to);
}

describe("completion", () => {
  const notes = ref({ linkOptions: () => [{ label: "Roadmap", detail: null }] });

  it.each([
    ["See [[Ro|]] now", "See [[Roadmap]]| now"],
    ["See [[Ro|", "See [[Roadmap]]|"],
    ["[[|]]", "[[Roadmap]]|"],
  ])("a note title in %j leaves one pair of closing brackets: %j", (text, want) => {
    const view = viewOf(text);
    complete(view, wikiLinkSource(notes), "Roadmap");
    expect(marked(view)).toBe(want);
  });

  it("offers no titles in code", () => {
    const view = viewOf("`[[Ro|`");
    expect(wikiLinkSource(notes)(new CompletionContext(view.state, view.state.selection.main.head, true))).toBeNull();
  });

  it("offers /task at a line start", () => {
    const view = viewOf("- [ ] /ta|");
    complete(view, slashSource, "/task");
    expect(marked(view)).toBe("- [ ] /task |");
    const mid = viewOf("a /ta|");
    expect(slashSource(new CompletionContext(mid.state, mid.state.selection.main.head, true))).toBeNull();
  });

  const projects = [
    { id: "1", name: "Home improvement" },
    { id: "2", name: "Work" },
    { id: "3", name: 'The "big" one' },
    { id: "4", name: "Homework" },
  ];

  it.each([
    ["ho", ["Home improvement", "Homework"]],
    ["homei", ["Home improvement"]],
    ["imp", ["Home improvement"]],
    ["ork", ["Work", "Homework"]],
    ["", ["Home improvement", "Work", 'The "big" one', "Homework"]],
  ])("ranks projects for %j", (query, want) => {
    expect(rankProjects(projects, query).map((p) => p.name)).toEqual(want);
  });

  it.each([
    ["Work", "#Work"],
    ["Home improvement", '#"Home improvement"'],
    ['The "big" one', "#'The \"big\" one'"],
    ["Rock 'n \"roll\"", '#"Rock \'n "roll""'],
  ])("writes %j as %j", (name, token) => {
    expect(projectToken(name)).toBe(token);
  });

  it("completes a quoted project token on a /task line", () => {
    const view = viewOf("/task fix door #“Home im|");
    complete(view, projectSource(ref({ projects: () => projects })), "Home improvement");
    expect(marked(view)).toBe('/task fix door #"Home improvement" |');
    const plain = viewOf("no task #Ho|");
    expect(projectSource(ref({ projects: () => projects }))(new CompletionContext(plain.state, plain.state.selection.main.head, true))).toBeNull();
  });
});

/** Hidden ranges, widgets and classes of the preview, as readable entries. */
function described(state: EditorState, set: DecorationSet): string[] {
  const out: string[] = [];
  set.between(0, state.doc.length, (from, to, d: Decoration) => {
    const spec = d.spec as { widget?: { constructor: { name: string } }; class?: string; attributes?: Record<string, string> };
    if (spec.widget) out.push(`${spec.widget.constructor.name}@${from}-${to}`);
    else if (spec.class) out.push(`${spec.class}@${from}${from === to ? "" : `-${to}`}${spec.attributes?.style ? ` ${spec.attributes.style}` : spec.attributes?.title ? ` ${spec.attributes.title}` : ""}`);
    else out.push(`hide ${JSON.stringify(state.sliceDoc(from, to))}`);
  });
  return out;
}

function preview(text: string, rawLineNumbers: number[]): string[] {
  const state = parsed(EditorState.create({ doc: text, extensions: markdown({ base: markdownLanguage }) }));
  return described(state, previewDecorations(state, [{ from: 0, to: text.length }], new Set(rawLineNumbers)));
}

describe("the live preview", () => {
  it("hides heading marks away from the cursor and shows them on its line", () => {
    expect(preview("# One ##\n## Two", [2])).toEqual(['hide "# "', 'hide " ##"', "cm-raw-line@9"]);
  });

  it.each([
    ["*em* and ~~gone~~", ['hide "*"', 'hide "*"', 'hide "~~"', 'hide "~~"']],
    ["`code`", ['hide "`"', 'hide "`"']],
    ["> quote", ['hide "> "']],
    ["- item", ["BulletWidget@0-1"]],
    ["- [ ] task", ['hide "- "']],
    ["- {{task:a}}", ['hide "- "']],
    ["1. first", []],
    ["---", ["RuleWidget@0-3"]],
    ["[site](https://x.y)", ['hide "["', "cm-md-link@1-5 https://x.y", 'hide "](https://x.y)"']],
    ["![img](a.png) [[A#h|label]] [[B]]", ['hide "[[A#h|"', 'hide "]]"', 'hide "[["', 'hide "]]"']],
    ["```\n# not\n```", []],
    ["`[[A]]`", ['hide "`"', 'hide "`"']],
  ])("%j", (text, want) => {
    expect(preview(text, [])).toEqual(want);
  });

  it("draws a table with aligned columns unless one of its lines is raw", () => {
    const text = "| a | bb |  |\n|:--|:-:|--:|\n| 1 | 2 |  |";
    const drawn = preview(text, []);
    expect(drawn).toContain("cm-table-row cm-table-head@0");
    expect(drawn).toContain("cm-table-delim@14");
    expect(drawn).toContain("cm-table-cell@2-3 width:min(4ch, calc((98% - 3em) * 0.3333));text-align:left");
    expect(drawn).toContain("cm-table-cell@6-8 width:min(4ch, calc((98% - 3em) * 0.3333));text-align:center");
    expect(drawn.some((d) => d.startsWith("EmptyCellWidget"))).toBe(true);
    expect(drawn.filter((d) => d.includes("cm-table-cell")).every((d) => !d.includes("right") || d.includes("text-align:right"))).toBe(true);
    expect(preview(text, [3]).some((d) => d.includes("cm-table"))).toBe(false);
  });

  it("keeps lines raw only while the editor has the focus and is editable", () => {
    const state = EditorState.create({ doc: "a\nb\nc\nd", selection: EditorSelection.create([EditorSelection.range(0, 3), EditorSelection.cursor(7)]), extensions: EditorState.allowMultipleSelections.of(true) });
    expect([...rawLines(state, true)]).toEqual([1, 2, 4]);
    expect([...rawLines(state, false)]).toEqual([]);
    expect([...rawLines(state.update({ effects: [] }).state, true)]).toEqual([1, 2, 4]);
  });
});

describe("tables", () => {
  it.each([
    ["| a | b |", ["a", "b"]],
    ["a | b", ["a", "b"]],
    ["| a \\| b | `c|d` |", ["a \\| b", "`c|d`"]],
    ["|  | x |", ["", "x"]],
    ["no pipes", ["no pipes"]],
  ])("splits %j", (line, cells) => {
    expect(splitTableLine(line).cells.map((c) => c.text)).toEqual(cells);
  });

  it("sizes columns by their widest shown text, at least 3", () => {
    const rows = ["| **Name** | x |", "|--:|:-:|", "| [[Long note]] | y |"].map(splitTableLine);
    expect(columnStyles(rows)).toEqual([
      "width:min(10ch, calc((98% - 2em) * 0.7143));text-align:right",
      "width:min(4ch, calc((98% - 2em) * 0.2857));text-align:center",
    ]);
  });
});

describe("chips and attachments", () => {
  const task = { title: "Call", done: false, due: "2025-06-10", dueTime: null, priority: 1 };
  it.each([
    [task, "2025-06-11", "12:00", { due: "Yesterday", overdue: true }],
    [{ ...task, due: "2025-06-11", dueTime: "09:00" }, "2025-06-11", "12:00", { overdue: true }],
    [{ ...task, due: "2025-06-11", dueTime: "13:00" }, "2025-06-11", "12:00", { overdue: false }],
    [{ ...task, done: true }, "2025-06-11", "12:00", { overdue: false }],
    [{ ...task, due: null }, "2025-06-11", "12:00", { due: null, overdue: false }],
  ])("chip for %j on %s %s", (t, today, now, want) => {
    expect(chipView("t", t, today, now, false)).toMatchObject(want);
  });

  const base: AttachmentState = { upload: undefined, loadError: null, loading: false, url: null, record: "live" };
  const upload = (state: "queued" | "uploading" | "waiting" | "failed", sent: number, size: number, error: string | null = null) => ({ hash: "h", state, sent, size, error });
  it.each([
    [{ upload: upload("uploading", 405, 1000) }, "Uploading 40%", false],
    [{ upload: upload("queued", 0, 0) }, "Uploading 0%", false],
    [{ upload: upload("waiting", 400, 1000) }, "Upload paused at 40% — offline, will retry", false],
    [{ upload: upload("failed", 0, 10, "Storage is full") }, "Upload failed: Storage is full", true],
    [{ upload: upload("failed", 0, 10) }, "Upload failed: unknown error", true],
    [{ loadError: "offline", loading: true }, "Can't load this file: you're offline", true],
    [{ loadError: "missing" }, "Can't load this file: the server did not return it", true],
    [{ loadError: "boom" }, "Can't load this file: boom", true],
    [{ loading: true }, "Loading…", false],
    [{}, "Waiting for upload from another device…", false],
    [{ record: "trashed" as const }, "This attachment was deleted.", false],
    [{ record: "absent" as const }, "", false],
    [{ url: "blob:x" }, "", false],
  ])("status of %j is %j", (over, text, error) => {
    expect(attachmentStatus({ ...base, ...over })).toEqual({ text, error });
  });
});

describe("links under the pointer", () => {
  it.each([
    ["a [[Plan|x]] b", 5, { kind: "wiki", target: "Plan" }],
    ["a [[ ]] b", 4, null],
    ["`[[Plan]]`", 4, null],
    ["[site](https://x.y)", 2, { kind: "url", url: "https://x.y" }],
    ["![img](https://x.y/a.png)", 3, null],
  ])("%j at %i", (text, pos, want) => {
    const state = parsed(EditorState.create({ doc: text, extensions: markdown({ base: markdownLanguage }) }));
    const hit = linkAt(state, pos);
    if (want === null) expect(hit).toBeNull();
    else expect(hit).toMatchObject(want);
  });
});
