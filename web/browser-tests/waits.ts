// Waits on the page's own state that several browser test files share.
import type { Page } from "playwright-core";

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
