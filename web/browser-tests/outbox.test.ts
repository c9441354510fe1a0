// Feedback and the account export in Chromium against the stand-in: sent,
// refused and kept offline; the export's download and its rate limit.
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import type { BrowserContext, Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { startService } from "../src/test/standIn";
import { WEB_DIST } from "./chromium";
import { useBrowserWith } from "./fixture";
import { pastSetup, signIn } from "./signIn";
import { patient } from "../src/test/patience";

const fixture = useBrowserWith(async () => {
  if (!existsSync(join(WEB_DIST, "index.html"))) throw new Error(`${WEB_DIST} is missing: run "npm run build" first`);
  return startService({ web: WEB_DIST });
});

let accounts = 0;
async function signedIn(path: string): Promise<{ context: BrowserContext; page: Page }> {
  const email = `outbox-${process.pid}-${++accounts}@test.localhost`;
  const { id } = await fixture.server.control<{ id: string }>("POST", "account", { email });
  await pastSetup(fixture.server, id);
  const context = await fixture.browser.newContext({ viewport: { width: 1280, height: 900 }, acceptDownloads: true });
  await signIn(context, fixture.server, id);
  const page = await context.newPage();
  await page.goto(fixture.server.origin + path);
  await page.waitForFunction(() => document.documentElement.dataset.boot === "ready");
  return { context, page };
}

async function writeFeedback(page: Page, text: string): Promise<void> {
  await page.getByRole("button", { name: "Send feedback" }).click();
  const dialog = page.getByRole("dialog", { name: "Send feedback" });
  await dialog.getByLabel("Your feedback").fill(text);
}

describe("feedback", () => {
  it("is sent with its facts, and the dialog closes", async () => {
    const { context, page } = await signedIn("/today");
    try {
      await writeFeedback(page, "  The board froze when I dragged a card  ");
      const dialog = page.getByRole("dialog", { name: "Send feedback" });
      await dialog.getByText("Sent with it").waitFor();
      await dialog.getByRole("button", { name: /^Leave out window: / }).click();
      const request = page.waitForRequest((r) => r.url().endsWith("/api/feedback"));
      await dialog.getByRole("button", { name: "Send" }).click();
      const body = (await request).postDataJSON() as { id: string; kind: string; text: string; meta: Record<string, string> };
      expect(body.kind).toBe("bug");
      expect(body.text).toBe("The board froze when I dragged a card");
      expect(body.meta.version).toBe("Hollyvane 0.6.0");
      expect(body.meta.route).toBe("/today");
      expect(body.meta.viewport).toBeUndefined();
      await page.getByText("Feedback sent").waitFor();
      await dialog.waitFor({ state: "detached" });
    } finally {
      await context.close();
    }
  });

  it("refused by the service, stays open with the reason", async () => {
    const { context, page } = await signedIn("/today");
    try {
      await fixture.server.control("POST", "fail", { path: "/api/feedback", status: 413, body: { error: "the screenshot is too large" } });
      await writeFeedback(page, "Too big");
      const dialog = page.getByRole("dialog", { name: "Send feedback" });
      await dialog.getByRole("button", { name: "Send" }).click();
      await dialog.getByText("It couldn’t be sent: the screenshot is too large.").waitFor();
      expect(await dialog.getByLabel("Your feedback").inputValue()).toBe("Too big");
    } finally {
      await context.close();
    }
  });

  it("written offline, is kept and sent when the browser is back online", async () => {
    const { context, page } = await signedIn("/today");
    try {
      // The dialog's code loads while online; the network goes before Send.
      await writeFeedback(page, "Written on a train");
      await context.setOffline(true);
      await page.getByRole("dialog", { name: "Send feedback" }).getByRole("button", { name: "Send" }).click();
      await page.getByText("Feedback saved").waitFor();
      const sent = page.waitForResponse((r) => r.url().endsWith("/api/feedback") && r.status() === 200);
      await context.setOffline(false);
      const response = await sent;
      expect((response.request().postDataJSON() as { text: string }).text).toBe("Written on a train");
    } finally {
      await context.close();
    }
  });
});

describe("the account export", () => {
  it("downloads a ZIP in the browser, then asks to wait", async () => {
    const { context, page } = await signedIn("/settings?section=account");
    try {
      const button = page.getByRole("button", { name: "Export your data", exact: true });
      await button.waitFor();
      const download = page.waitForEvent("download");
      await button.click();
      const file = await download;
      const path = await file.path();
      expect(readFileSync(path).subarray(0, 2).toString("latin1")).toBe("PK");
      await page.getByText("Your download has started", { exact: false }).waitFor();
      await page.getByRole("link", { name: "download it here" }).waitFor();

      await page.getByRole("button", { name: "Export your data", exact: true }).click();
      await page.getByText("You exported your data a moment ago. You can export again in 10 minutes.").waitFor();
    } finally {
      await context.close();
    }
  });
});

describe("error reports", () => {
  it("sends an unhandled error scrubbed, after a 429 only when its wait is over", async () => {
    const { context, page } = await signedIn("/today");
    try {
      await fixture.server.control("POST", "fail", { path: "/api/client-errors", status: 429, retry_after: 2 });
      const replies: number[] = [];
      page.on("response", (r) => {
        if (r.url().endsWith("/api/client-errors")) replies.push(r.status());
      });
      const delivered = page.waitForResponse((r) => r.url().endsWith("/api/client-errors") && r.status() === 200);
      await page.evaluate(() => {
        const error = new Error("Couldn't save 'Dentist on Friday' for ann@example.org");
        window.dispatchEvent(new ErrorEvent("error", { error, message: error.message }));
      });
      const response = await delivered;
      const body = response.request().postDataJSON() as { reports: { kind: string; message: string; count: number; route: string }[] };
      expect(replies[0]).toBe(429);
      expect(body.reports).toHaveLength(1);
      expect(body.reports[0]).toMatchObject({ kind: "unhandled", message: 'Couldn\'t save "…" for [email]', count: 1, route: "/today" });
      expect(response.request().headers()["x-hollyvane-account"]).toBeTruthy();
    } finally {
      await context.close();
    }
  }, patient(120_000));
});
