// The note editor's test page in Chromium, served by the stand-in at its
// origin: fresh accounts, and browser contexts signed in to one with the
// page open and ready.
import type { BrowserContext, Page } from "playwright-core";
import { expect } from "vitest";
import { buildEditorPage, startEditorService } from "../src/features/notes/harness/standIn";
import { useBrowserWith } from "./fixture";
import { signIn } from "./signIn";

export interface EditorPage {
  context: BrowserContext;
  page: Page;
  /** Errors thrown in the page. */
  errors: string[];
}

export function useEditorHarness() {
  const fixture = useBrowserWith(async () => {
    await buildEditorPage();
    return startEditorService();
  });
  return {
    async account(prefix: string): Promise<string> {
      const { id } = await fixture.server.control<{ id: string }>("POST", "account", { email: `${prefix}-${Date.now()}@test.localhost` });
      return id;
    },

    /** A browser context signed in to the account, with the editor page open. */
    async signedIn(account: string, context?: BrowserContext): Promise<EditorPage> {
      context ??= await fixture.browser.newContext({ viewport: { width: 900, height: 700 } });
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
