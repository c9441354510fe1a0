// Attachments in real Chromium against the stand-in: an image attached in one
// browser shows there from its local copy and, once uploaded, in a second
// browser of the account from the service.
import { createHash } from "node:crypto";
import { describe, expect, it, vi } from "vitest";
import type { Page } from "playwright-core";
import { useBodiesHarness } from "./bodiesHarness";
import { png } from "./png";
import { WAIT } from "./waits";

const { account: newAccount, signedIn } = useBodiesHarness();

interface Harness {
  addFile(bytes: number[], name: string, type: string): Promise<string[]>;
  stored(hash: string): boolean | null;
  localFile(hash: string): Promise<{ hash: string; size: number; pending: boolean } | null>;
  show(hash: string): Promise<string | null>;
  pending(): { uploads: number };
}

declare const harness: Harness;

async function until<T>(page: Page, read: (arg: string) => Promise<T> | T, arg: string, want: T, timeout = WAIT): Promise<void> {
  await vi.waitFor(async () => expect(await page.evaluate(read, arg)).toEqual(want), { timeout, interval: 100 });
}

/** The natural width of the shown image once it loaded, else 0. */
function shownWidth(page: Page, hash: string): Promise<number> {
  return page.evaluate((h) => {
    const img = document.getElementById(`img-${h}`) as HTMLImageElement | null;
    return img?.complete ? img.naturalWidth : 0;
  }, hash);
}

describe("attachments in the browser", () => {
  it("shows an image attached in one browser in the other", async () => {
    const account = await newAccount("files");
    const a = await signedIn(account);
    const b = await signedIn(account);
    const image = png(3, 2, [200, 40, 40]);
    const hash = createHash("sha256").update(image).digest("hex");

    // The upload waits until the first browser has shown its own copy: on a
    // busy machine it could otherwise finish, and the copy be dropped, first.
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    const uploads = (url: URL) => url.pathname.includes(`/attachments/${hash}`);
    await a.page.route(uploads, async (route) => {
      await held;
      await route.continue();
    });

    const refs = await a.page.evaluate(([bytes]) => harness.addFile(bytes!, "image.png", "image/png"), [[...image]]);
    expect(refs).toHaveLength(1);
    expect(refs[0]).toMatch(new RegExp(`^!\\[Pasted image [0-9 .-]+\\.png\\]\\(attachment:${hash}\\)$`));

    // The first browser shows it from its own copy at once.
    expect(await a.page.evaluate((h) => harness.show(h), hash)).toMatch(/^blob:/);
    await vi.waitFor(async () => expect(await shownWidth(a.page, hash)).toBe(3), { timeout: WAIT });
    release();

    // Once uploaded, the record says so everywhere; the browser then drops its copy.
    await until(a.page, (h) => harness.stored(h), hash, true);
    await until(a.page, (h) => harness.localFile(h), hash, null);
    await until(b.page, (h) => harness.stored(h), hash, true);
    expect(await b.page.evaluate((h) => harness.show(h), hash)).toBe(`/api/attachments/${hash}`);
    await vi.waitFor(async () => expect(await shownWidth(b.page, hash)).toBe(3), { timeout: WAIT });
    expect(a.errors).toEqual([]);
    expect(b.errors).toEqual([]);
    await a.context.close();
    await b.context.close();
  });
});
