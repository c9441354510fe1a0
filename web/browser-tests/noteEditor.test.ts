// The note editor in real Chromium over a real note body, against the
// stand-in: what the live preview shows around the cursor, link and /task
// completion, a pasted screenshot uploading into the note, and two pages
// typing in one note, each undoing only its own typing.
import { createHash } from "node:crypto";
import type { Page } from "playwright-core";
import { describe, expect, it, vi } from "vitest";
import { useEditorHarness } from "./editorHarness";
import { png } from "./png";

const { account: newAccount, signedIn } = useEditorHarness();

interface Harness {
  log: { opened: { target: string; where: string | null }[]; external: string[] };
  createNote(id: string, title: string): Promise<void>;
  show(id: string, mode?: string): Promise<void>;
  text(id: string): Promise<string>;
  task(id: string): Record<string, unknown> | null;
  tasksOf(noteId: string): string[];
  pending(): { cells: number; bodies: number; uploads: number };
}

declare const harness: Harness;

async function until<T>(page: Page, read: (arg: string) => Promise<T> | T, arg: string, want: T, timeout = 15_000): Promise<void> {
  await vi.waitFor(async () => expect(await page.evaluate(read, arg)).toEqual(want), { timeout, interval: 100 });
}

/** The shown text of each editor line. */
const lines = (page: Page): Promise<string[]> => page.$$eval(".cm-content .cm-line", (els) => els.map((e) => e.textContent ?? ""));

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
      timeout: 10_000,
    });
    const text = await page.evaluate((id) => harness.text(id), "n1");
    expect(text).toContain(`(attachment:${hash})`);
    await page.waitForSelector(".cm-attachment-status:not([hidden])");
    await vi.waitFor(async () => expect(await page.textContent(".cm-attachment-status")).toBe("Uploading 0%"), { timeout: 10_000 });
    release();
    await until(page, () => harness.pending().uploads, "", 0, 20_000);
    await vi.waitFor(
      async () =>
        expect(
          await page.$eval(".cm-attachment-image", (img) => ((img as HTMLImageElement).complete ? (img as HTMLImageElement).naturalWidth : 0)),
        ).toBe(4),
      { timeout: 10_000 },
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

  it("merges two pages typing in one note; each Ctrl-Z undoes only its own typing", async () => {
    const account = await newAccount("editor-two");
    const a = await signedIn(account);
    const b = await signedIn(account);
    await openNote(a.page, "n1", "Shared");
    await a.page.keyboard.type("middle");
    await until(a.page, () => harness.pending().bodies, "", 0);
    await b.page.evaluate(() => harness.show("n1"));
    await b.page.waitForSelector(".cm-content");
    await until(b.page, (id) => harness.text(id), "n1", "middle");

    await a.page.keyboard.press("Control+End");
    await a.page.keyboard.type(" from A");
    await b.page.click(".cm-content");
    await b.page.keyboard.press("Control+Home");
    await b.page.keyboard.type("B says ");
    const merged = "B says middle from A";
    await until(a.page, (id) => harness.text(id), "n1", merged, 20_000);
    await until(b.page, (id) => harness.text(id), "n1", merged, 20_000);
    expect(await lines(b.page)).toEqual([merged]);

    // A's undo takes back " from A" and the first typing, never B's words.
    await a.page.waitForTimeout(600);
    await a.page.keyboard.press("Control+z");
    await until(a.page, (id) => harness.text(id), "n1", "B says middle", 20_000);
    await until(b.page, (id) => harness.text(id), "n1", "B says middle", 20_000);
    await b.page.keyboard.press("Control+z");
    await until(b.page, (id) => harness.text(id), "n1", "middle", 20_000);
    await until(a.page, (id) => harness.text(id), "n1", "middle", 20_000);
    // And redo brings back only one's own.
    await b.page.keyboard.press("Control+y");
    await until(a.page, (id) => harness.text(id), "n1", "B says middle", 20_000);
    expect(a.errors).toEqual([]);
    expect(b.errors).toEqual([]);
    await a.context.close();
    await b.context.close();
  });
});
