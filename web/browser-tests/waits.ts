// Waits on the page's own state that several browser test files share.
import type { BrowserContext, Page } from "playwright-core";
import { expect } from "vitest";
import { patient } from "../src/test/patience";

/**
 * How long any wait on the page may take before it counts as a hang: every
 * context the tests open takes it as its default, so a busy machine or one
 * with few cores makes a step slower, never a test fail.
 */
export const WAIT = patient(60_000);

/**
 * A step without a limit of its own (an evaluate that awaits the page, a
 * context closing), bounded by `WAIT`: a hang fails naming the step rather
 * than running into the test's limit, which names nothing.
 */
export async function within<T>(step: string, work: Promise<T>, ms = WAIT): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const limit = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${step}: still waiting after ${Math.round(ms / 1000)} s`)), ms);
  });
  try {
    return await Promise.race([work, limit]);
  } finally {
    clearTimeout(timer);
  }
}

/**
 * Waits until every animation and transition on the page that ends has
 * ended (endless ones, such as a busy indicator, are left running), so a
 * box measured or a screenshot taken shows the page at rest.
 */
export async function animationsDone(page: Page): Promise<void> {
  await page.waitForFunction(() =>
    document.getAnimations().every((a) => a.playState !== "running" || a.effect?.getComputedTiming().iterations === Infinity),
  );
}

/**
 * Waits until the frame's sync status says "Synced": every change made so far
 * is stored on this device and on the service, so a reload or another device
 * shows it. Call it after the change shows on the page.
 */
export async function synced(page: Page): Promise<void> {
  await page.waitForFunction(() => document.querySelector<HTMLElement>("[data-sync-status]")?.dataset.syncStatus === "check");
}

/**
 * What one object store of the page's IndexedDB database holds: the row at
 * `key`, or every row without one; undefined while the database or the store
 * is not there yet.
 */
export function storedRows(page: Page, database: string, store: string, key?: string): Promise<unknown> {
  return page.evaluate(
    ([name, storeName, at]) =>
      new Promise<unknown>((resolve, reject) => {
        const open = indexedDB.open(name);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains(storeName)) {
            db.close();
            resolve(undefined);
            return;
          }
          const objects = db.transaction(storeName).objectStore(storeName);
          const read = at === null ? objects.getAll() : objects.get(at);
          read.onerror = () => reject(read.error);
          read.onsuccess = () => {
            db.close();
            resolve(read.result);
          };
        };
      }),
    [database, store, key ?? null] as const,
  );
}

/**
 * Waits until this device has finished its first sync with `account`: the
 * service's epoch is stored in its replica, so a start without the service
 * opens the account's data. "Synced" alone does not say so: a device shows it
 * before its first sync has begun.
 */
export async function firstSyncStored(page: Page, account: string): Promise<void> {
  await expect
    .poll(async () => ((await storedRows(page, `hollyvane@${account}`, "meta", "epoch")) as { value?: unknown } | undefined)?.value)
    .toEqual(expect.any(String));
}

/**
 * Notes every settings row that rings, from the start of each page of the
 * context: a ring lasts a moment, and a slow step after it must not miss it.
 */
export async function noteRings(context: BrowserContext): Promise<void> {
  await context.addInitScript(() => {
    const rang = new Set<string>();
    (window as unknown as { rang: Set<string> }).rang = rang;
    const note = (node: Node) => {
      if (!(node instanceof Element)) return;
      if (node.classList.contains("is-ringing")) rang.add(node.id);
      for (const el of node.querySelectorAll(".is-ringing")) rang.add(el.id);
    };
    new MutationObserver((records) => {
      for (const r of records) {
        note(r.target);
        r.addedNodes.forEach(note);
      }
    }).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ["class"] });
  });
}

/** The ids of the rows that rang since the page opened (after `noteRings`). */
export function rang(page: Page): Promise<string[]> {
  return page.evaluate(() => [...(window as unknown as { rang: Set<string> }).rang]);
}
