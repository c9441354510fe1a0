// The note-body and attachment harness page in Chromium, served by the
// stand-in at its origin: fresh accounts, and browser contexts signed in to
// one with the page open and ready.
import type { BrowserContext, Page } from "playwright-core";
import { expect } from "vitest";
import { buildHarness, startHarnessService } from "../src/core/bodies/harness/standIn";
import { useBrowserWith } from "./fixture";
import { signIn } from "./signIn";

export interface SignedIn {
  context: BrowserContext;
  page: Page;
  /** Errors thrown in the page. */
  errors: string[];
}

export function useBodiesHarness() {
  const fixture = useBrowserWith(async () => {
    await buildHarness();
    return startHarnessService();
  });
  return {
    /** A new account of the stand-in; its id. */
    async account(prefix: string): Promise<string> {
      const { id } = await fixture.server.control<{ id: string }>("POST", "account", { email: `${prefix}-${Date.now()}@test.localhost` });
      return id;
    },

    /** A browser context signed in to the account, with the harness page open. */
    async signedIn(account: string): Promise<SignedIn> {
      const context = await fixture.browser.newContext();
      await signIn(context, fixture.server, account);
      const page = await context.newPage();
      const errors: string[] = [];
      page.on("pageerror", (e) => errors.push(e.message));
      await page.goto(`${fixture.server.origin}/`);
      await page.waitForFunction(() => document.getElementById("status")?.textContent !== "Starting…");
      expect(await page.textContent("#status")).toBe("Ready");
      return { context, page, errors };
    },
  };
}
