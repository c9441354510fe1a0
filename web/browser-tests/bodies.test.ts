// Note bodies in real Chromium against the stand-in: two browsers of one
// account edit the same note while offline, come back online, and both end
// with one text holding both edits.
import { describe, expect, it, vi } from "vitest";
import type { Page } from "playwright-core";
import { useBodiesHarness } from "./bodiesHarness";
import { WAIT } from "./waits";

const { account: newAccount, signedIn } = useBodiesHarness();

interface Harness {
  account: string;
  createNote(id: string, title: string): Promise<void>;
  insert(id: string, at: number, text: string): Promise<void>;
  text(id: string): Promise<string>;
  storedText(id: string): Promise<string | null>;
  pending(): { cells: number; bodies: number; uploads: number; bodyError: string | null; saveError: string | null };
}

declare const harness: Harness;

/** Polls the page until `read` gives `want`. */
async function until<T>(page: Page, read: () => Promise<T> | T, want: T, timeout = WAIT): Promise<void> {
  await vi.waitFor(async () => expect(await page.evaluate(read)).toEqual(want), { timeout, interval: 100 });
}

describe("note bodies in the browser", () => {
  it("merges both devices' offline edits of one note into the same text", async () => {
    const account = await newAccount("bodies");
    const a = await signedIn(account);
    const b = await signedIn(account);

    await a.page.evaluate(async () => {
      await harness.createNote("note-1", "Shared");
      await harness.insert("note-1", 0, "Line one");
    });
    // Both hold the first line, and the service has it.
    await until(a.page, () => harness.pending().bodies, 0);
    await until(b.page, () => harness.text("note-1"), "Line one");

    await a.context.setOffline(true);
    await b.context.setOffline(true);
    await a.page.evaluate(() => harness.insert("note-1", 0, "From A. "));
    await b.page.evaluate(() => harness.insert("note-1", -1, " From B."));
    // Each edit is saved on its device and waits there for the network.
    await until(a.page, () => harness.storedText("note-1"), "From A. Line one");
    await until(b.page, () => harness.storedText("note-1"), "Line one From B.");
    expect(await a.page.evaluate(() => harness.pending().bodies)).toBe(1);
    expect(await b.page.evaluate(() => harness.pending().bodies)).toBe(1);

    await a.context.setOffline(false);
    await b.context.setOffline(false);
    const merged = "From A. Line one From B.";
    for (const side of [a, b]) {
      await until(side.page, () => harness.text("note-1"), merged);
      await until(side.page, () => harness.pending(), { cells: 0, bodies: 0, uploads: 0, bodyError: null, saveError: null });
      // What the browser stored is what it shows.
      await until(side.page, () => harness.storedText("note-1"), merged);
      expect(side.errors).toEqual([]);
    }

    // A reload reads the body back from the browser's own store.
    await b.page.reload();
    await b.page.waitForFunction(() => document.getElementById("status")?.textContent !== "Starting…");
    expect(await b.page.evaluate(() => harness.text("note-1"))).toBe(merged);
    await a.context.close();
    await b.context.close();
  });
});
