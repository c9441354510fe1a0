// Typing in a long note on the real notes page, shared by the Chromium and
// the desktop-window figures. The note (5,000 lines of headings, lists,
// tasks, quotes, links, code and tables) is pasted into an empty note once;
// then the note is opened again from the notes list, as a person opens it,
// a line halfway down is clicked, and keys are typed there at a steady pace,
// each timed from its event to the next frame (the frame that shows it).
// The page scripts are plain text so that either engine runs them as they are.

/** A note of `lines` lines with headings, lists, tasks, quotes, links, code and tables. */
export function longNote(lines: number): string {
  const out: string[] = [];
  let n = 0;
  while (out.length < lines) {
    n++;
    out.push(`## Section ${n}`, "");
    out.push(`Some **bold** words, some *emphasis*, \`inline code\` and a [[Note ${n % 40}]] link in paragraph ${n}.`);
    out.push(`A second line with a [web link](https://example.com/${n}) and ~~struck~~ text, then [[Plan#Risks|the risks]].`);
    out.push("");
    for (let i = 0; i < 4; i++) out.push(`- Item ${i} of list ${n} with _more_ words`);
    out.push(`- [ ] An open task ${n}`, `- [x] A done task ${n}`, "");
    out.push(`> A quoted line ${n}`, "> and its second line", "");
    if (n % 5 === 0) out.push("```ts", `const section = ${n};`, "function go(x: number) {", "  return x * 2;", "}", "```", "");
    if (n % 10 === 0) out.push("| Name | Count | Notes |", "|:--|--:|:-:|", `| Row ${n} | ${n * 7} | *item* |`, "| Two | 2 | `a|b` |", "");
    out.push(`1. First step of ${n}`, "2. Second step", "", "---", "");
  }
  return out.slice(0, lines).join("\n");
}

export const LINES = Number(process.env.BENCH_LINES ?? 5000);
export const NOTE_ID = "long-note";
export const NOTE_TITLE = "Long note";
/** Keys typed, and the pace: a key at most every `GAP_MS` (a fast typist's). */
export const KEYS = "the quick brown fox jumps over the lazy dog ";
export const GAP_MS = 80;

/** Page script (an async function body, `args` = [text]): pastes the text into the empty note's editor and lets it settle. */
export const FILL_EDITOR = `
const [text] = args;
const content = document.querySelector(".cm-content");
content.focus();
const data = new DataTransfer();
data.setData("text/plain", text);
content.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
// The background parse and the saves the paste started have their time.
await new Promise((r) => setTimeout(r, 5000));
return document.querySelectorAll(".cm-line").length;
`;

/** Page script (`args` = [title]): leaves the note for the Inbox, then opens it again from the notes list; resolves once its editor shows lines. */
export const REOPEN_NOTE = `
const [title] = args;
const until = (test) => new Promise((done) => { const check = () => (test() ? done() : setTimeout(check, 20)); check(); });
document.querySelector('aside a[href="/inbox"]').click();
await until(() => !document.querySelector(".cm-editor"));
await new Promise((r) => setTimeout(r, 1000));
document.querySelector('aside a[href="/notes"]').click();
await until(() => [...document.querySelectorAll("nav[aria-label=Notes] a[data-note-row]")].some((a) => a.textContent.includes(title)));
[...document.querySelectorAll("nav[aria-label=Notes] a[data-note-row]")].find((a) => a.textContent.includes(title)).click();
await until(() => document.querySelectorAll(".cm-content .cm-line").length > 0);
return true;
`;

/** Page script: scrolls the middle of the note into view; the viewport point of a paragraph line there, or null. */
export const MIDDLE_LINE = `
for (let i = 0; i < 500 && !(document.querySelector(".cm-editor")?.getBoundingClientRect().height > 10000); i++) await new Promise((r) => setTimeout(r, 20));
const editor = document.querySelector(".cm-editor");
let scroller = editor;
while (scroller && !(scroller.scrollHeight > scroller.clientHeight + 10 && getComputedStyle(scroller).overflowY !== "visible")) scroller = scroller.parentElement;
scroller = scroller || document.scrollingElement;
const top = editor.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
scroller.scrollTop = top + editor.scrollHeight / 2;
const find = () => [...document.querySelectorAll(".cm-line")].find((l) => {
  const r = l.getBoundingClientRect();
  return r.top > 100 && r.bottom < innerHeight - 100 && l.textContent.includes("link in paragraph");
});
let line = null;
for (let i = 0; i < 200 && !(line = find()); i++) await new Promise((r) => setTimeout(r, 20));
if (!line) return null;
const r = line.getBoundingClientRect();
return { x: Math.round(r.left + 4), y: Math.round(r.top + r.height / 2) };
`;

/** Page script: the text of the line holding the cursor. */
export const CURSOR_LINE = `
const node = getSelection().focusNode;
const line = node && (node.nodeType === 1 ? node : node.parentElement).closest(".cm-line");
return line ? line.textContent : "no line: focus on " + (document.activeElement?.className ?? "nothing") + ", selection in " + (node?.nodeName ?? "nothing");
`;

/**
 * Page script: from now on, each key's time from its event to the frame after
 * it is kept in \`window.keyFrames\`, and marked ("key-down", "key-frame") for a
 * trace to read the main thread's CPU time in between.
 */
export const START_TIMING = `
const samples = [];
window.keyFrames = samples;
// Where a key's time goes: its own task (to the first message after it), the wait for the frame, and the frame.
window.keyParts = [];
window.addEventListener("keydown", (event) => {
  const start = event.timeStamp;
  performance.mark("key-down");
  let taskEnd = 0;
  let frameStart = 0;
  const channel = new MessageChannel();
  channel.port1.onmessage = () => { taskEnd = performance.now(); };
  channel.port2.postMessage(null);
  requestAnimationFrame(() => {
    frameStart = performance.now();
    setTimeout(() => {
      const now = performance.now();
      samples.push(now - start);
      window.keyParts.push([taskEnd ? taskEnd - start : -1, frameStart - start, now - frameStart]);
      performance.mark("key-frame");
    });
  });
}, true);
return true;
`;

/** Page script (\`args\` = [n]): resolves once the n-th key (from 0) reached its frame. */
const AFTER_KEY = `
const [n] = args;
await new Promise((done, fail) => {
  const given = performance.now();
  const check = () => (window.keyFrames.length > n ? done() : performance.now() - given > 20000 ? fail(new Error("key " + n + " never reached a frame")) : setTimeout(check, 5));
  check();
});
return true;
`;

/** What the scenario needs of a browser: page scripts, a click at a viewport point, a key press. */
export interface TypingDriver {
  run<T>(script: string, args?: unknown[]): Promise<T>;
  clickAt(x: number, y: number): Promise<void>;
  /** One printable character, or "End". */
  press(key: string): Promise<void>;
}

/** Puts the note's text in (the note exists and its page is open), opens it afresh and puts the cursor at the end of a line halfway down. */
export async function prepareNote(driver: TypingDriver): Promise<void> {
  await driver.run(FILL_EDITOR, [longNote(LINES)]);
  await driver.run(REOPEN_NOTE, [NOTE_TITLE]);
  // The text may still settle (line heights measured, the pane drawn afresh) between scrolling, finding
  // the line and the click: try again then.
  let line = "";
  for (let attempt = 0; attempt < 5 && !line.includes("link in paragraph"); attempt++) {
    const point = await driver.run<{ x: number; y: number } | null>(MIDDLE_LINE);
    if (!point) {
      if (attempt === 4) throw new Error("no paragraph line in view halfway down the note");
      continue;
    }
    await driver.clickAt(point.x, point.y);
    await driver.press("End");
    line = await driver.run<string>(CURSOR_LINE);
  }
  if (!line.includes("link in paragraph")) throw new Error(`the cursor is not where the keys should go (${line})`);
}

/** Types `count` keys, each after the previous one's frame and at least `GAP_MS` after the previous key; the samples. */
export async function typeKeys(driver: TypingDriver, count: number): Promise<number[]> {
  await driver.run(START_TIMING);
  for (let i = 0; i < count; i++) {
    const began = performance.now();
    await driver.press(KEYS[i % KEYS.length]!);
    await driver.run(AFTER_KEY, [i]);
    const left = GAP_MS - (performance.now() - began);
    if (left > 0) await new Promise((r) => setTimeout(r, left));
  }
  if (process.env.BENCH_DEBUG) {
    const parts = await driver.run<[number, number, number][]>("return window.keyParts;");
    const at = (i: number, q: number) => quantile(parts.map((p) => p[i]!), q).toFixed(1);
    console.log(`    to the end of the key's task p50 ${at(0, 0.5)} p90 ${at(0, 0.9)}; to the frame's start p50 ${at(1, 0.5)} p90 ${at(1, 0.9)}; the frame to its next task p50 ${at(2, 0.5)} p90 ${at(2, 0.9)} (ms)`);
  }
  return driver.run<number[]>("return window.keyFrames;");
}

export const quantile = (values: readonly number[], q: number): number => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]!;
};

const ms = (x: number) => `${x.toFixed(x < 10 ? 1 : 0)} ms`;

/** The figure's line: p50, p99 and the slowest of the samples, beside the goal. */
export function keyFigure(where: string, samples: readonly number[]): string {
  return `typing in a 5,000-line note, ${where} (key to the next frame): p50 ${ms(quantile(samples, 0.5))}, p99 ${ms(quantile(samples, 0.99))}, max ${ms(Math.max(...samples))}  (goal p99 ≤ 16 ms; ${samples.length} keys from opening the note)`;
}

/** The same for the first keys and the rest, to tell the opening's cost from the steady one. */
export function keySplit(samples: readonly number[], first: number): string {
  if (samples.length <= first) return "";
  const a = samples.slice(0, first);
  const b = samples.slice(first);
  return `first ${a.length} keys p50 ${ms(quantile(a, 0.5))}, p99 ${ms(quantile(a, 0.99))}; the other ${b.length} p50 ${ms(quantile(b, 0.5))}, p99 ${ms(quantile(b, 0.99))}`;
}
