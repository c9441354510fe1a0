// The sign-in page, a new account's setup and the account section, in
// Chromium against the stand-in that serves the web build.
import { readFile } from "node:fs/promises";
import type { BrowserContext, Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { useAppService } from "./fixture";
import { signIn, pastSetup } from "./signIn";
import { WAIT, noteRings, rang } from "./waits";

const fixture = useAppService();

let accounts = 0;
async function newAccount(): Promise<{ id: string; email: string }> {
  const email = `account-${process.pid}-${++accounts}@test.localhost`;
  const { id } = await fixture.server.control<{ id: string }>("POST", "account", { email });
  return { id, email };
}

async function open(context: BrowserContext, path: string): Promise<Page> {
  const page = await context.newPage();
  await page.goto(fixture.server.origin + path);
  return page;
}

const ready = (page: Page) =>
  page.waitForFunction(() => document.documentElement.dataset.boot === "ready");


describe("the sign-in page", () => {
  it("explains not_invited by sign-up mode, and takes a waitlist entry", async () => {
    const context = await fixture.browser.newContext();
    try {
      await fixture.server.control("POST", "signup", { mode: "open", accepting: true });
      let page = await open(context, "/?login_error=not_invited");
      await page.getByText("This Google account can’t be used for a new Hollyvane account.", { exact: false }).waitFor();
      expect(await page.getByRole("form", { name: "Waitlist" }).count()).toBe(0);
      await page.close();

      await fixture.server.control("POST", "signup", { mode: "allowlist" });
      page = await open(context, "/?login_error=not_invited");
      await page.getByText("New accounts are by invitation for now.", { exact: false }).waitFor();
      const input = page.getByLabel("Your email");
      await input.fill("ada lovelace@example.org");
      await page.getByRole("button", { name: "Join the waitlist" }).click();
      await page.getByText("That doesn’t look like an email address.").waitFor();
      await input.fill("ada@example.org");
      await page.getByRole("button", { name: "Join the waitlist" }).click();
      await page.getByText("You’re on the list.").waitFor();
      await page.getByText("We’ll email ada@example.org when there’s room.", { exact: false }).waitFor();
    } finally {
      await fixture.server.control("POST", "signup", { mode: "open", accepting: true, waitlist_full: false });
      await context.close();
    }
  });
});

describe("a new account", () => {
  it("walks the setup, makes a project and lands on Today with the checklist", async () => {
    const account = await newAccount();
    const context = await fixture.browser.newContext({ viewport: { width: 1280, height: 900 } });
    try {
      await signIn(context, fixture.server, account.id);
      const page = await open(context, "/today");
      await ready(page);
      const dialog = page.getByRole("dialog", { name: "Set up Hollyvane" });
      await dialog.getByText("Step 1 of 3").waitFor();
      await dialog.getByRole("button", { name: "Skip for now" }).click();
      await dialog.getByText("Step 2 of 3").waitFor();
      await dialog.getByLabel("Name").fill("Thesis");
      await dialog.getByRole("button", { name: "Create project" }).click();
      await dialog.getByText("Step 3 of 3").waitFor();
      await dialog.getByRole("button", { name: "Done" }).click();
      await dialog.waitFor({ state: "detached" });
      await page.waitForURL(/\/today$/);
      await page.getByText("Getting started").waitFor();
      await page.getByText("0 of 4").waitFor();
      const cells = await fixture.server.control<{ cells: { t: string; f: string; v: unknown }[] }>("GET", `cells?account=${account.id}`);
      expect(cells.cells.some((c) => c.t === "project" && c.f === "name" && c.v === "Thesis")).toBe(true);
    } finally {
      await context.close();
    }
  });
});

describe("a new account on a phone", () => {
  it("shows the setup over the whole screen, and welcomes to ADHD mode when it finishes with it on", async () => {
    const account = await newAccount();
    const context = await fixture.browser.newContext({ viewport: { width: 375, height: 760 }, hasTouch: true, isMobile: true });
    try {
      await signIn(context, fixture.server, account.id);
      const page = await open(context, "/today");
      await ready(page);
      const dialog = page.getByRole("dialog", { name: "Set up Hollyvane" });
      await dialog.getByText("Step 1 of 3").waitFor();
      // Read once its entrance has settled: it slides in from a few pixels down.
      await expect.poll(() => dialog.boundingBox()).toEqual({ x: 0, y: 0, width: 375, height: 760 });
      await dialog.getByRole("button", { name: "Skip for now" }).click();
      await dialog.getByRole("button", { name: "Skip, use the Inbox" }).click();
      await dialog.getByRole("switch", { name: "Turn on ADHD mode" }).click();
      await dialog.getByRole("switch", { name: "ADHD mode is on" }).waitFor();
      expect(await page.getByText("ADHD mode is on", { exact: true }).count()).toBe(1);
      await dialog.getByRole("button", { name: "Done" }).click();
      await dialog.waitFor({ state: "detached" });
      await page.getByText("Finish a task to earn your first XP.", { exact: false }).waitFor();
      await page.locator(".topbar .level-badge").waitFor();
    } finally {
      await context.close();
    }
  });
});

describe("a new account with Google connected", () => {
  it("picks the calendars to show in the setup, then leaves for the import", async () => {
    const account = await newAccount();
    await fixture.server.control("POST", "calendar/connect", { account: account.id, connected: true });
    await fixture.server.control("POST", "calendar/calendars", {
      account: account.id,
      calendars: [
        { id: "ada-main", summary: "Ada", primary: true, color: "#039be5" },
        { id: "ada-team", summary: "Team", color: "#0b8043" },
        { id: "ada-holidays", summary: "Holidays", writable: false, color: "#d50000" },
      ],
    });
    const context = await fixture.browser.newContext({ viewport: { width: 1280, height: 900 } });
    try {
      await signIn(context, fixture.server, account.id);
      const page = await open(context, "/today");
      await ready(page);
      const dialog = page.getByRole("dialog", { name: "Set up Hollyvane" });
      await dialog.getByText("Calendars to show").waitFor();
      await dialog.getByText("read-only").waitFor();
      await dialog.getByRole("checkbox", { name: "Holidays" }).uncheck();
      await dialog.getByRole("combobox", { name: "Default calendar" }).selectOption("ada-team");
      await dialog.getByRole("button", { name: "Next" }).click();
      await dialog.getByText("Step 2 of 3").waitFor();
      await dialog.getByRole("button", { name: "Import your tasks and notes" }).click();
      await dialog.waitFor({ state: "detached" });
      await page.getByRole("dialog", { name: "Import from other apps" }).waitFor();
      const settings = async () =>
        (await fixture.server.control<{ cells: { t: string; id: string; f: string; v: unknown }[] }>("GET", `cells?account=${account.id}`)).cells.filter(
          (c) => c.t === "setting",
        );
      await expect
        .poll(async () => (await settings()).find((c) => c.id === "calendar" && c.f === "hidden_calendars")?.v)
        .toEqual(["ada-holidays"]);
      const all = await settings();
      expect(all.find((c) => c.id === "calendar" && c.f === "default_calendar_id")?.v).toBe("ada-team");
      expect(all.find((c) => c.id === "onboarding" && c.f === "setup_later")?.v).toBe(true);
    } finally {
      await context.close();
    }
  });
});

describe("connecting Google through the stand-in's consent page", () => {
  it("connects from the setup's first step and comes back to pick calendars", async () => {
    const account = await newAccount();
    const context = await fixture.browser.newContext({ viewport: { width: 1280, height: 900 } });
    try {
      await signIn(context, fixture.server, account.id);
      const page = await open(context, "/today");
      await ready(page);
      let dialog = page.getByRole("dialog", { name: "Set up Hollyvane" });
      await dialog.getByText("Step 1 of 3").waitFor();
      await dialog.getByRole("button", { name: "Connect Google" }).click();
      await page.getByRole("heading", { name: "Connect Google" }).waitFor();
      expect(await page.getByText("Couldn’t reach Google just now", { exact: false }).count()).toBe(0);
      await page.getByRole("button", { name: "Allow" }).click();
      await page.waitForURL(/\/today$/);
      await ready(page);
      dialog = page.getByRole("dialog", { name: "Set up Hollyvane" });
      await dialog.getByText(`Connected as ${account.email}. Timed tasks and blocks go to your calendar.`).waitFor();
      await dialog.getByText("Calendars to show").waitFor();
      expect(await dialog.getByRole("checkbox", { name: account.email }).isChecked()).toBe(true);
      await dialog.getByRole("checkbox", { name: "Holidays" }).uncheck();
      await dialog.getByRole("button", { name: "Next" }).click();
      await dialog.getByText("Step 2 of 3").waitFor();
      await expect
        .poll(
          async () =>
            (await fixture.server.control<{ cells: { t: string; id: string; f: string; v: unknown }[] }>("GET", `cells?account=${account.id}`)).cells.find(
              (c) => c.t === "setting" && c.id === "calendar" && c.f === "hidden_calendars",
            )?.v,
          { timeout: WAIT },
        )
        .toEqual(["holidays@group.v.calendar.google.com"]);
    } finally {
      await context.close();
    }
  });

  it("connects from Settings → Account and lands back on the account section", async () => {
    const account = await newAccount();
    await pastSetup(fixture.server, account.id);
    const context = await fixture.browser.newContext({ viewport: { width: 1280, height: 900 } });
    try {
      await signIn(context, fixture.server, account.id);
      const page = await open(context, "/settings?section=account");
      await ready(page);
      await page.getByText("Not connected").waitFor();
      await page.getByRole("link", { name: "Connect Google" }).click();
      await page.getByRole("button", { name: "Allow" }).click();
      await page.waitForURL((url) => url.pathname === "/settings" && url.searchParams.get("section") === "account");
      await ready(page);
      await page.getByText(`Connected as ${account.email}`).waitFor();
      await page.getByRole("link", { name: "Reconnect" }).waitFor();
    } finally {
      await context.close();
    }
  });
});

describe("the account section", () => {
  it("pairs a desktop with a code and signs another device out", async () => {
    const account = await newAccount();
    await pastSetup(fixture.server, account.id);
    await fixture.server.control("POST", "device", { account: account.id, name: "Old laptop" });
    const context = await fixture.browser.newContext({ viewport: { width: 1280, height: 900 } });
    try {
      await signIn(context, fixture.server, account.id);
      const page = await open(context, "/settings?section=account");
      await ready(page);
      await page.getByText("Old laptop").waitFor();
      await page.getByRole("button", { name: "Pair a desktop app" }).click();
      const panel = page.getByRole("group", { name: "Pairing code" });
      await panel.getByText(/It works once · \d+:\d\d left/).waitFor();
      const code = await panel.locator("code").textContent();
      expect(code).toMatch(/^[A-Z0-9-]{6,}$/);
      // A desktop pairs with it; the list, reloading while the code lives, shows it.
      const paired = await fetch(`${fixture.server.origin}/api/devices/pair`, {
        method: "POST",
        headers: { "Content-Type": "application/json", "X-Hollyvane-Client": "desktop/0.6.0" },
        body: JSON.stringify({ code, name: "New desktop" }),
      });
      expect(paired.status).toBe(200);
      await page.getByText("New desktop").waitFor();

      await page.locator(".account__device", { hasText: "Old laptop" }).getByRole("button", { name: "Sign out" }).click();
      await page.getByRole("button", { name: "Sign out device" }).click();
      // Until nothing on the page names it any more.
      await expect.poll(() => page.getByText("Old laptop").count()).toBe(0);
    } finally {
      await context.close();
    }
  });

  it("offers another account's older data for export, then discards it", async () => {
    const account = await newAccount();
    await pastSetup(fixture.server, account.id);
    const context = await fixture.browser.newContext({ viewport: { width: 1280, height: 900 }, acceptDownloads: true });
    try {
      // An earlier version left another account's data in the account-less
      // databases of this origin; a page that runs no app script seeds them.
      const seeder = await open(context, "/api/signup/status");
      await seeder.evaluate(
        () =>
          new Promise<void>((resolve, reject) => {
            const request = indexedDB.open("hollyvane", 20);
            request.onupgradeneeded = () => {
              const db = request.result;
              db.createObjectStore("cells", { keyPath: ["t", "id", "f"] }).createIndex("dirty", "dirty");
              db.createObjectStore("meta", { keyPath: "key" });
              db.createObjectStore("migration", { keyPath: "key" });
            };
            request.onerror = () => reject(request.error);
            request.onsuccess = () => {
              const db = request.result;
              const tx = db.transaction(["cells", "meta"], "readwrite");
              tx.objectStore("cells").put({ t: "task", id: "old1", f: "title", v: "Old errand", h: "h1", dirty: 1 });
              tx.objectStore("cells").put({ t: "task", id: "old1", f: "done", v: false, h: "h2", dirty: 0 });
              tx.objectStore("meta").put({ key: "account_id", value: "someone-else" });
              tx.objectStore("meta").put({ key: "epoch", value: "e-old" });
              tx.oncomplete = () => {
                db.close();
                resolve();
              };
              tx.onerror = () => reject(tx.error);
            };
          }),
      );
      await seeder.close();
      await signIn(context, fixture.server, account.id);
      const page = await open(context, "/settings?section=account");
      await ready(page);
      const card = page.locator(".account__other");
      await card.getByText("Local data from another account").waitFor();
      await card.getByText("(2 saved values)", { exact: false }).waitFor();

      const [download] = await Promise.all([page.waitForEvent("download"), card.getByRole("button", { name: "Export (JSON)" }).click()]);
      expect(download.suggestedFilename()).toMatch(/^hollyvane-local-data-\d{4}-\d\d-\d\d\.json$/);
      const saved = await download.path();
      const text = await readFile(saved, "utf8");
      expect(text.endsWith("}\n")).toBe(true);
      const parsed = JSON.parse(text) as { epoch: string; cells: { v: unknown; unsynced: boolean }[] };
      expect(parsed.epoch).toBe("e-old");
      expect(parsed.cells).toEqual(
        expect.arrayContaining([expect.objectContaining({ v: "Old errand", unsynced: true }), expect.objectContaining({ v: false, unsynced: false })]),
      );

      await card.getByRole("button", { name: "Discard" }).click();
      const dialog = page.getByRole("alertdialog", { name: "Discard the other account’s local data?" });
      await dialog.getByRole("button", { name: "Discard" }).click();
      await page.getByText("Local data from another account discarded").waitFor();
      await card.waitFor({ state: "detached" });
      const names = await page.evaluate(async () => (await indexedDB.databases()).map((d) => d.name));
      expect(names).not.toContain("hollyvane");
      expect(names).toContain(`hollyvane@${account.id}`);
    } finally {
      await context.close();
    }
  });

  it("deletes the account after a fresh sign-in, landing on the deleted note", async () => {
    const account = await newAccount();
    await pastSetup(fixture.server, account.id);
    const context = await fixture.browser.newContext({ viewport: { width: 1280, height: 900 } });
    try {
      await signIn(context, fixture.server, account.id);
      const page = await open(context, "/settings?section=account");
      await ready(page);
      await page.getByRole("button", { name: "Delete account…" }).click();
      await page.getByRole("button", { name: "Continue" }).click();
      await page.getByRole("link", { name: "Sign in with Google" }).click();
      // The stand-in's own sign-in page stands in for Google's.
      await page.getByLabel("Email").fill(account.email);
      await page.getByRole("button", { name: "Confirm" }).click();
      await ready(page);
      const dialog = page.getByRole("alertdialog", { name: "Delete your account for good?" });
      await dialog.waitFor();
      expect(new URL(page.url()).searchParams.get("reauth")).toBeNull();
      await dialog.getByLabel("Type your email to confirm").fill(account.email.toUpperCase());
      await dialog.getByRole("button", { name: "Delete my account" }).click();
      await page.getByText("This Hollyvane account was deleted", { exact: false }).waitFor();
      const state = await fixture.server.control<{ deleted: boolean }>("GET", `account?account=${account.id}`);
      expect(state.deleted).toBe(true);
    } finally {
      await context.close();
    }
  });

  it("opens the desktop's delete-account link on its row, in view, focused and ringing", async () => {
    const account = await newAccount();
    await pastSetup(fixture.server, account.id);
    const context = await fixture.browser.newContext({ viewport: { width: 1280, height: 700 } });
    try {
      await noteRings(context);
      await signIn(context, fixture.server, account.id);
      const page = await open(context, "/settings?section=account#settings-delete-account");
      await ready(page);
      const row = page.locator("#settings-delete-account");
      await page.waitForFunction(() => document.activeElement?.closest("#settings-delete-account") !== null);
      expect(await page.evaluate(() => document.activeElement?.textContent)).toBe("Delete account…");
      expect(await rang(page)).toEqual(["settings-delete-account"]);
      expect(await row.locator(".settings-row__hint").innerText()).toBe("Everything goes; kept 30 days, then erased.");
      // The row's label is on screen, not left below the fold.
      const label = await row.locator(".settings-row__label").boundingBox();
      expect(label).not.toBeNull();
      expect(label!.y).toBeGreaterThanOrEqual(0);
      expect(label!.y + label!.height).toBeLessThanOrEqual(700);
      await page.waitForFunction(() => !document.querySelector("#settings-delete-account")?.classList.contains("is-ringing"));
    } finally {
      await context.close();
    }
  });
});
