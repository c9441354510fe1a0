// The note editor in real Chromium over a real note body, against the
// stand-in: what the live preview shows around the cursor, link and /task
// completion, a pasted screenshot uploading into the note, and two pages
// typing in one note, each undoing only its own typing.
import { createHash } from "node:crypto";
import type { Page } from "playwright-core";
import { describe, expect, it, vi } from "vitest";
import { useEditorHarness } from "./editorHarness";
import { png } from "./png";
import { WAIT, within } from "./waits";
import { patient } from "../src/test/patience";

const { account: newAccount, signedIn } = useEditorHarness();

interface Harness {
  log: { opened: { target: string; where: string | null }[]; external: string[] };
  createNote(id: string, title: string): Promise<void>;
  show(id: string, mode?: string): Promise<void>;
  text(id: string): Promise<string>;
  saved(id: string): Promise<void>;
  task(id: string): Record<string, unknown> | null;
  tasksOf(noteId: string): string[];
  pending(): { cells: number; bodies: number; uploads: number };
  handle(): { append(text: string): boolean } | null;
  edit(id: string, from: number, remove: number, insert: string): Promise<void>;
}

declare const harness: Harness;

async function until<T>(page: Page, read: (arg: string) => Promise<T> | T, arg: string, want: T, timeout = WAIT): Promise<void> {
  await vi.waitFor(async () => expect(await page.evaluate(read, arg)).toEqual(want), { timeout, interval: 100 });
}

/** The shown text of each editor line. */
const lines = (page: Page): Promise<string[]> => page.$$eval(".cm-content .cm-line", (els) => els.map((e) => e.textContent ?? ""));

/** The page point in the middle of the `index`th character of the first shown `text` in the editor. */
async function textPoint(page: Page, text: string, index: number): Promise<{ x: number; y: number }> {
  return page.evaluate(
    ([want, at]) => {
      const walker = document.createTreeWalker(document.querySelector(".cm-content")!, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const start = node.textContent!.indexOf(want as string);
        if (start < 0) continue;
        const range = document.createRange();
        range.setStart(node, start + (at as number));
        range.setEnd(node, start + (at as number) + 1);
        const rect = range.getBoundingClientRect();
        return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
      }
      throw new Error(`no text ${want as string}`);
    },
    [text, index] as const,
  );
}

async function openNote(page: Page, id: string, title: string): Promise<void> {
  await page.evaluate(([i, t]) => harness.createNote(i!, t!), [id, title]);
  await page.evaluate((i) => harness.show(i), id);
  await page.waitForSelector(".cm-content");
  await page.click(".cm-content");
}

describe("the note editor in the browser", () => {
  it("shows heading marks on the cursor's heading only, and completes a link to a note", async () => {
    const account = await newAccount("editor");
    const { page, errors, context } = await signedIn(account);
    await page.evaluate(() => harness.createNote("road", "Roadmap"));
    await openNote(page, "n1", "Plan");
    await page.keyboard.type("# One\n## Two");
    expect(await lines(page)).toEqual(["One", "## Two"]);
    await page.keyboard.press("ArrowUp");
    expect(await lines(page)).toEqual(["# One", "Two"]);

    await page.keyboard.press("End");
    await page.keyboard.press("Enter");
    await page.keyboard.type("See [[Ro");
    await page.waitForSelector(".cm-tooltip-autocomplete li");
    expect(await page.textContent(".cm-tooltip-autocomplete li")).toContain("Roadmap");
    // The list takes Enter only once it has been shown a moment, so a fast typist's Enter stays a line break.
    await page.waitForTimeout(200);
    await page.keyboard.press("Enter");
    await page.keyboard.type("!");
    await until(page, (id) => harness.text(id), "n1", "# One\nSee [[Roadmap]]!\n## Two");

    // Elsewhere the link shows as its text; a click on it opens the note.
    await page.keyboard.press("ArrowDown");
    expect((await lines(page))[1]).toBe("See Roadmap!");
    await page.click(".cm-wikilink");
    expect(await page.evaluate(() => harness.log.opened)).toEqual([{ target: "Roadmap", where: null }]);
    expect(errors).toEqual([]);
    await context.close();
  });

  it("turns a /task line into a task chip of the note on Enter", async () => {
    const account = await newAccount("editor-task");
    const { page, errors, context } = await signedIn(account);
    await openNote(page, "n1", "Plan");
    await page.keyboard.type("- /task call Ann p1");
    await page.waitForSelector(".cm-task-preview");
    expect(await page.textContent(".cm-task-preview")).toBe("→ Priority 1 · Enter adds it");
    await page.keyboard.press("Enter");
    const [taskId] = await page.evaluate(() => harness.tasksOf("n1"));
    expect(taskId).toBeDefined();
    expect(await page.evaluate((id) => harness.task(id)?.title, taskId!)).toBe("call Ann p1");
    await until(page, (id) => harness.text(id), "n1", `- {{task:${taskId}}}\n- `);
    await page.waitForSelector(".cm-task-chip .cm-task-title");
    expect(await page.textContent(".cm-task-chip .cm-task-title")).toBe("call Ann p1");
    // The chip's check button completes the task.
    await page.click(".cm-task-check");
    await until(page, (id) => harness.task(id)?.done, taskId!, true);
    await page.waitForSelector(".cm-task-chip.done");
    expect(errors).toEqual([]);
    await context.close();
  });

  it("pastes a screenshot as one embed line that uploads, then shows the image", async () => {
    const account = await newAccount("editor-paste");
    const { page, errors, context } = await signedIn(account);
    await openNote(page, "n1", "Plan");
    await page.keyboard.type("Before");
    const image = png(4, 3, [30, 120, 200]);
    const hash = createHash("sha256").update(image).digest("hex");
    // Hold the upload until the page has shown its progress.
    let release!: () => void;
    const held = new Promise<void>((ok) => (release = ok));
    await page.route("**/attachments/*?offset=*", async (route) => {
      await held;
      await route.continue();
    });
    await page.evaluate((bytes) => {
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array(bytes)], "image.png", { type: "image/png" }));
      document.querySelector(".cm-content")!.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    }, [...image]);
    await vi.waitFor(async () => expect(await page.evaluate((id) => harness.text(id), "n1")).toMatch(/^Before\n!\[Pasted image [^\]]+\.png\]\(attachment:[0-9a-f]{64}\)\n$/), {
      timeout: WAIT,
    });
    const text = await page.evaluate((id) => harness.text(id), "n1");
    expect(text).toContain(`(attachment:${hash})`);
    await page.waitForSelector(".cm-attachment-status:not([hidden])");
    await vi.waitFor(async () => expect(await page.textContent(".cm-attachment-status")).toBe("Uploading 0%"), { timeout: WAIT });
    release();
    await until(page, () => harness.pending().uploads, "", 0);
    await vi.waitFor(
      async () =>
        expect(
          await page.$eval(".cm-attachment-image", (img) => ((img as HTMLImageElement).complete ? (img as HTMLImageElement).naturalWidth : 0)),
        ).toBe(4),
      { timeout: WAIT },
    );
    expect(await page.$eval(".cm-attachment-status", (el) => (el as HTMLElement).hidden)).toBe(true);
    // A copy from a web page (text and HTML with an image) pastes no file.
    const before = await page.evaluate((id) => harness.text(id), "n1");
    await page.evaluate((bytes) => {
      const data = new DataTransfer();
      data.setData("text/plain", "words");
      data.setData("text/html", "<p>words<img src=x></p>");
      data.items.add(new File([new Uint8Array(bytes)], "image.png", { type: "image/png" }));
      document.querySelector(".cm-content")!.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    }, [...image]);
    await page.waitForTimeout(300);
    expect((await page.evaluate((id) => harness.text(id), "n1")).replace(before, "")).not.toContain("attachment:");
    expect(errors).toEqual([]);
    await context.close();
  });

  it("keeps every keystroke across a reload while the service is out of reach", async () => {
    const account = await newAccount("editor-reload");
    const { page, errors, context } = await signedIn(account);
    // The body's exchange with the service fails: only what the page saved itself survives.
    await context.route("**/notes/*/sync", (route) => route.abort());
    await openNote(page, "n1", "Plan");
    const typed = "Every key counts: 0123456789 abcdefghijklmnopqrstuvwxyz\n- one\n- two";
    await page.keyboard.type(typed);
    // Each keystroke is saved on its own as it comes; the last save takes a
    // few milliseconds, less than any person needs to reach for reload, but
    // a busy test machine can stretch it: wait for it rather than a time.
    await page.evaluate((id) => harness.saved(id), "n1");
    await page.reload();
    await page.waitForFunction(() => document.getElementById("status")?.textContent !== "Starting…");
    await page.evaluate(() => harness.show("n1"));
    await page.waitForSelector(".cm-content");
    expect(await page.evaluate((id) => harness.text(id), "n1")).toBe(typed);
    // Unfocused, every line is drawn.
    expect(await lines(page)).toEqual(["Every key counts: 0123456789 abcdefghijklmnopqrstuvwxyz", "• one", "• two"]);

    // Once the service is reachable again another device gets the text.
    await context.unroute("**/notes/*/sync");
    await page.evaluate(() => window.dispatchEvent(new Event("online")));
    const other = await signedIn(account);
    await other.page.evaluate(() => harness.show("n1"));
    await until(other.page, (id) => harness.text(id), "n1", typed);
    expect(errors).toEqual([]);
    expect(other.errors).toEqual([]);
    await context.close();
    await other.context.close();
  });

  it("opens links by the press: at once with Ctrl, on the next click on a drawn line, middle in a new pane", async () => {
    const account = await newAccount("editor-clicks");
    const { page, errors, context } = await signedIn(account);
    await openNote(page, "n1", "Plan");
    await page.keyboard.type("[[Road]] and [site](https://example.com/x)");
    // The completion list may be open over the text: close it and leave the line.
    await page.keyboard.press("Escape");
    await page.keyboard.press("End");
    await page.keyboard.press("Enter");
    await page.keyboard.type("after");
    const opened = () => page.evaluate(() => harness.log.opened.splice(0));
    expect(await lines(page)).toEqual(["Road and site", "after"]);

    await page.click(".cm-wikilink", { modifiers: ["Shift"] });
    expect(await opened()).toEqual([{ target: "Road", where: "down" }]);
    await page.click(".cm-wikilink", { modifiers: ["Control"] });
    expect(await opened()).toEqual([{ target: "Road", where: "right" }]);
    await page.click(".cm-wikilink", { modifiers: ["Control", "Shift"] });
    expect(await opened()).toEqual([{ target: "Road", where: "down" }]);
    await page.click(".cm-wikilink", { button: "middle" });
    expect(await opened()).toEqual([{ target: "Road", where: "right" }]);
    // A press on a drawn line moved no cursor: the line is still drawn.
    expect(await lines(page)).toEqual(["Road and site", "after"]);
    // A Markdown link leaves the application, and only as a web address.
    await page.click(".cm-md-link");
    expect(await page.evaluate(() => harness.log.external)).toEqual(["https://example.com/x"]);

    // On a raw line a plain click places the cursor and opens nothing; Ctrl still opens.
    await page.keyboard.press("ArrowUp");
    expect(await lines(page)).toEqual(["[[Road]] and [site](https://example.com/x)", "after"]);
    const inRoad = await textPoint(page, "Road", 2);
    await page.mouse.click(inRoad.x, inRoad.y);
    expect(await opened()).toEqual([]);
    await page.keyboard.type("x");
    expect(await page.evaluate((id) => harness.text(id), "n1")).toMatch(/^\[\[Ro(x|ax)/);
    await page.keyboard.press("Backspace");
    await page.keyboard.down("Control");
    await page.mouse.click(inRoad.x, inRoad.y);
    await page.keyboard.up("Control");
    expect(await opened()).toEqual([{ target: "Road", where: "right" }]);
    expect(errors).toEqual([]);
    await context.close();
  });

  it("holds the drawn lines still while the mouse button is down", async () => {
    const account = await newAccount("editor-press");
    const { page, errors, context } = await signedIn(account);
    await openNote(page, "n1", "Plan");
    await page.keyboard.type("# One\n**bold** two");
    expect(await lines(page)).toEqual(["One", "**bold** two"]);
    const box = (await page.$$(".cm-content .cm-line"))[0]!;
    const at = (await box.boundingBox())!;
    await page.mouse.move(at.x + 10, at.y + at.height / 2);
    await page.mouse.down();
    // The cursor went to the heading, but nothing moves under the pointer yet.
    expect(await lines(page)).toEqual(["One", "**bold** two"]);
    await page.mouse.up();
    await vi.waitFor(async () => expect(await lines(page)).toEqual(["# One", "bold two"]), { timeout: WAIT });
    expect(errors).toEqual([]);
    await context.close();
  });

  it("draws a table with aligned columns that hold their text, and shows it raw with the cursor in it", async () => {
    const account = await newAccount("editor-table");
    const { page, errors, context } = await signedIn(account);
    await page.evaluate(() => harness.createNote("n1", "Plan"));
    await page.evaluate(() => harness.show("n1"));
    await page.waitForSelector(".cm-content");
    const table = ["| Name | Count | Notes |", "|:--|--:|:-:|", "| Annabel | 3 | a \\| b |", "| Bo | 1200 | |"];
    await page.evaluate((text) => harness.handle()!.append(text), `${table.join("\n")}\n\nafter`);
    await page.waitForSelector(".cm-table-head");
    const cells = await page.$$eval(".cm-table-row .cm-table-cell", (els) =>
      els.map((e) => {
        const el = e as HTMLElement;
        return { text: el.textContent, align: getComputedStyle(el).textAlign, cut: el.scrollWidth > el.clientWidth + 1, lines: el.getClientRects().length };
      }),
    );
    expect(cells.map((c) => [c.text, c.align])).toEqual([
      ["Name", "left"],
      ["Count", "right"],
      ["Notes", "center"],
      ["Annabel", "left"],
      ["3", "right"],
      ["a \\| b", "center"],
      ["Bo", "left"],
      ["1200", "right"],
      ["", "center"],
    ]);
    // Every cell is wide enough for its text, on one line.
    expect(cells.filter((c) => c.cut || c.lines !== 1)).toEqual([]);
    // Rows are one line high each (the head's rule adds a pixel).
    const heights = await page.$$eval(".cm-table-row", (rows) => rows.map((r) => r.getBoundingClientRect().height));
    expect(Math.max(...heights) - Math.min(...heights)).toBeLessThanOrEqual(1);

    await page.click(".cm-table-cell");
    expect((await lines(page)).slice(0, 4)).toEqual(table);
    expect(errors).toEqual([]);
    await context.close();
  });

  it("draws the shown lines of a long note right after edits far from them, and far lines once scrolled to", async () => {
    const account = await newAccount("editor-long");
    const { page, errors, context } = await signedIn(account);
    await page.evaluate(() => harness.createNote("n1", "Long"));
    await page.evaluate(() => harness.show("n1"));
    await page.waitForSelector(".cm-content");
    const section = (n: number) => `## Section ${n}\n\nSome **bold** words in paragraph ${n}.\n\n- item ${n}\n- [x] done ${n}\n\n> quote ${n}\n\n`;
    const text = Array.from({ length: 400 }, (_, n) => section(n)).join("");
    await page.evaluate((t) => harness.edit("n1", 0, 0, t), text);

    /** Scrolls the editor's scroller to a share of its height. */
    const scrollTo = (share: number) =>
      page.evaluate((s) => {
        let el: HTMLElement | null = document.querySelector(".cm-scroller");
        while (el && !(el.scrollHeight > el.clientHeight + 10 && getComputedStyle(el).overflowY !== "visible")) el = el.parentElement;
        const scroller = el ?? document.scrollingElement!;
        scroller.scrollTop = s * (scroller.scrollHeight - scroller.clientHeight);
      }, share);
    /** The shown text and classes of the editor line whose text ends with `end`, or null. */
    const line = (end: string) =>
      page.evaluate((e) => {
        const el = [...document.querySelectorAll(".cm-content .cm-line")].find((l) => l.textContent!.endsWith(e));
        return el ? { text: el.textContent, heading: el.classList.contains("cm-heading-line"), code: el.classList.contains("cm-code-line") } : null;
      }, end);
    const drawn = (n: number) => [
      { text: `Section ${n}`, heading: true, code: false },
      { text: `Some bold words in paragraph ${n}.`, heading: false, code: false },
    ];
    const raw = (n: number) => [
      { text: `## Section ${n}`, heading: false, code: true },
      { text: `Some **bold** words in paragraph ${n}.`, heading: false, code: true },
    ];

    await scrollTo(0.75);
    // Some section about three quarters down is in view.
    let n = -1;
    await vi.waitFor(
      async () => {
        const shown = await page.$$eval(".cm-content .cm-heading-line", (els) => els.map((e) => e.textContent));
        n = Number(/^Section (\d+)$/.exec(shown.find((t) => /^Section \d+$/.test(t ?? "")) ?? "")?.[1] ?? -1);
        expect(n).toBeGreaterThan(200);
      },
      { timeout: patient(30_000), interval: 100 },
    );
    const linesOf = async (k: number) => [await line(`Section ${k}`), await line(`paragraph ${k}.`)];
    expect(await linesOf(n)).toEqual(drawn(n));

    // A fence opened at the very top makes all of it code; closing it draws it again.
    await page.evaluate(() => harness.edit("n1", 0, 0, "```\n"));
    await vi.waitFor(async () => expect(await linesOf(n)).toEqual(raw(n)), { timeout: patient(30_000), interval: 100 });
    await page.evaluate(() => harness.edit("n1", 0, 4, ""));
    await vi.waitFor(async () => expect(await linesOf(n)).toEqual(drawn(n)), { timeout: patient(30_000), interval: 100 });

    // A heading added at the far end is drawn once scrolled to.
    await page.evaluate((at) => harness.edit("n1", at, 0, "## Far below\n"), text.length);
    await scrollTo(1);
    await vi.waitFor(async () => expect(await line("Far below")).toEqual({ text: "Far below", heading: true, code: false }), { timeout: patient(30_000), interval: 100 });
    expect(await linesOf(399)).toEqual(drawn(399));
    expect(errors).toEqual([]);
    await context.close();
  });

  // Two sign-ins and eight waits on one page's typing reaching the other: longer than a one-page test.
  it("merges two pages typing in one note; each Ctrl-Z undoes only its own typing", { timeout: patient(240_000) }, async () => {
    const account = await newAccount("editor-two");
    const a = await within("page A signs in", signedIn(account));
    const b = await within("page B signs in", signedIn(account));
    await within("page A opens the note", openNote(a.page, "n1", "Shared"));
    await a.page.keyboard.type("middle");
    await until(a.page, () => harness.pending().bodies, "", 0);
    await within("page B shows the note", b.page.evaluate(() => harness.show("n1")));
    await b.page.waitForSelector(".cm-content");
    await until(b.page, (id) => harness.text(id), "n1", "middle");

    // Each side's words go in as one input, so a busy machine's slow keys
    // can't split them into several undo steps.
    await a.page.keyboard.press("Control+End");
    await a.page.keyboard.insertText(" from A");
    await b.page.click(".cm-content");
    await b.page.keyboard.press("Control+Home");
    await b.page.keyboard.insertText("B says ");
    const merged = "B says middle from A";
    await until(a.page, (id) => harness.text(id), "n1", merged);
    await until(b.page, (id) => harness.text(id), "n1", merged);
    expect(await lines(b.page)).toEqual([merged]);

    // A's undo takes back " from A" and the first typing, never B's words.
    await a.page.waitForTimeout(600);
    await a.page.keyboard.press("Control+z");
    await until(a.page, (id) => harness.text(id), "n1", "B says middle");
    await until(b.page, (id) => harness.text(id), "n1", "B says middle");
    await b.page.keyboard.press("Control+z");
    await until(b.page, (id) => harness.text(id), "n1", "middle");
    await until(a.page, (id) => harness.text(id), "n1", "middle");
    // And redo brings back only one's own.
    await b.page.keyboard.press("Control+y");
    await until(a.page, (id) => harness.text(id), "n1", "B says middle");
    expect(a.errors).toEqual([]);
    expect(b.errors).toEqual([]);
    await within("page A closes", a.context.close());
    await within("page B closes", b.context.close());
  });
});
