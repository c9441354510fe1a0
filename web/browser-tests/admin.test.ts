// The owner's console in Chromium against the stand-in that serves the web
// build: who may open it (a member, a stale sign-in, an offline start), the
// overview with its alerts failing, disabling and deleting users, feedback
// sent from another account's app, resolving an error, the audit log, and
// screenshots of every tab.
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { BrowserContext, Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { asBrowser, member, seedAdmin, sendFeedback, type Member } from "./adminSeed";
import { useAppService } from "./fixture";
import { signIn, pastSetup } from "./signIn";
import { firstSyncStored } from "./waits";

const SHOTS = resolve(import.meta.dirname, "../test-results/admin-shots");

const fixture = useAppService();

let ownerId = "";
let members: Member[] = [];
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  ownerId = (await fixture.server.control<{ id: string }>("GET", "account")).id;
  await pastSetup(fixture.server, ownerId);
  members = await seedAdmin(fixture.server, `b${process.pid}`);
}, 120_000);

async function context(width = 1280, height = 900): Promise<BrowserContext> {
  return fixture.browser.newContext({ viewport: { width, height } });
}

async function asOwner(width?: number, height?: number): Promise<BrowserContext> {
  const c = await context(width, height);
  await signIn(c, fixture.server, ownerId);
  return c;
}

async function open(c: BrowserContext, path: string): Promise<Page> {
  const page = await c.newPage();
  await page.goto(fixture.server.origin + path);
  return page;
}

const panel = (page: Page) => page.getByRole("tabpanel");
const toastText = (page: Page, text: string) => page.locator(".ui-toast").getByText(text, { exact: true }).waitFor();

async function userRows(page: Page): Promise<string[]> {
  return page.$$eval("tbody tr[data-user]", (rows) => rows.map((r) => (r as HTMLElement).dataset.user ?? ""));
}

describe("who may open it", () => {
  it("shows a member a missing page, with nothing of a console", async () => {
    const c = await context();
    try {
      const m = await member(fixture.server, `member-${process.pid}@example.com`);
      await signIn(c, fixture.server, m.id);
      const page = await open(c, "/admin");
      await page.getByText("Page not found").waitFor();
      expect(await page.locator("main").innerText()).not.toMatch(/Overview|Audit log|Confirm it’s you/);
      expect(await page.locator("aside").getByRole("link", { name: "Admin" }).count()).toBe(0);
    } finally {
      await c.close();
    }
  });

  it("asks the owner with a stale sign-in to confirm, then lands on the overview", async () => {
    const c = await context();
    try {
      const { cookie } = await fixture.server.control<{ cookie: string }>("POST", "session", { account: ownerId, stale: true });
      const [name, ...value] = cookie.split("=");
      await c.addCookies([{ name: name!, value: value.join("="), url: fixture.server.origin }]);
      const page = await open(c, "/admin?tab=users");
      await page.getByText("Confirm it’s you").waitFor();
      await page.screenshot({ path: resolve(SHOTS, "confirm.png") });
      await page.getByRole("link", { name: "Sign in with Google" }).click();
      await page.getByRole("button", { name: "Confirm" }).click();
      await page.waitForURL((url) => url.pathname === "/admin");
      expect(await panel(page).getAttribute("aria-label")).toBe("Overview");
      await panel(page).getByText("Active today").waitFor();
    } finally {
      await c.close();
    }
  });

  it("needs a connection after an offline start", async () => {
    const c = await asOwner();
    try {
      const page = await open(c, "/today");
      await page.getByText("Synced", { exact: true }).waitFor();
      await firstSyncStored(page, ownerId);
      await c.route(/\/api\//, (route) => route.abort("connectionrefused"));
      await page.goto(`${fixture.server.origin}/admin`);
      await page.getByText("Admin needs a connection").waitFor();
    } finally {
      await c.close();
    }
  });
});

describe("the owner's console", () => {
  it("shows the rest of the overview while the alerts fail", async () => {
    await fixture.server.control("POST", "fail", { path: "/api/admin/alerts", status: 500, count: 1 });
    const c = await asOwner();
    try {
      const page = await open(c, "/admin");
      await panel(page).getByText("Crash-free sessions").waitFor();
      await panel(page).getByText("Active today").waitFor();
      await panel(page).getByText("Background jobs").waitFor();
      expect(await panel(page).getByRole("heading", { name: "Alerts" }).count()).toBe(0);
      await page.reload();
      await panel(page).getByRole("heading", { name: "Alerts" }).waitFor();
    } finally {
      await c.close();
    }
  });

  it("disables a user, keeping every row in its place", async () => {
    const target = members[0]!;
    const c = await asOwner();
    try {
      const page = await open(c, "/admin?tab=users");
      await page.locator(`tr[data-user="${target.id}"]`).waitFor();
      await page.getByRole("button", { name: "Status", exact: true }).click();
      const before = await userRows(page);
      await page.locator(`tr[data-user="${target.id}"]`).click();
      const dialog = page.getByRole("dialog", { name: `User ${target.email}` });
      await dialog.getByRole("button", { name: "Disable" }).click();
      await page.getByRole("alertdialog").getByRole("button", { name: "Disable" }).click();
      await toastText(page, "User disabled");
      await dialog.getByRole("button", { name: "Enable" }).waitFor();
      await page.keyboard.press("Escape");
      await page.locator(`tr[data-user="${target.id}"]`).getByText("Disabled").waitFor();
      expect(await userRows(page)).toEqual(before);
      // Its apps are refused from now on.
      expect((await asBrowser(fixture.server, target.cookie, "GET", "/me")).status).toBe(401);
    } finally {
      await c.close();
    }
  });

  it("deletes a user only once its address is typed", async () => {
    const target = members[1]!;
    const c = await asOwner();
    try {
      const page = await open(c, "/admin?tab=users");
      await page.locator(`tr[data-user="${target.id}"]`).click();
      await page.getByRole("dialog", { name: `User ${target.email}` }).getByRole("button", { name: "Delete user" }).click();
      const confirm = page.getByRole("alertdialog", { name: `Delete ${target.email}?` });
      const go = confirm.getByRole("button", { name: "Delete user" });
      await confirm.getByRole("textbox").fill(target.email.replace("@", "@@"));
      expect(await go.isDisabled()).toBe(true);
      await confirm.getByRole("textbox").fill(`  ${target.email.toUpperCase()} `);
      expect(await go.isDisabled()).toBe(false);
      await page.screenshot({ path: resolve(SHOTS, "delete-user.png") });
      await go.click();
      await toastText(page, "User deleted");
      await page.getByRole("dialog").waitFor({ state: "detached" });
      await page.getByRole("heading", { name: "Deleted users’ data" }).waitFor();
      await page.getByText(target.email).first().waitFor();
    } finally {
      await c.close();
    }
  });

  it("lists feedback sent from another account's app as new, and reads it on opening", async () => {
    const sender = await member(fixture.server, `sender-${process.pid}@example.com`);
    const app = await context();
    const c = await asOwner();
    try {
      await signIn(app, fixture.server, sender.id);
      const theirs = await open(app, "/today");
      await theirs.waitForFunction(() => document.documentElement.dataset.boot === "ready");
      const id = crypto.randomUUID();
      const status = await theirs.evaluate(async ([id, account]) => {
        const res = await fetch("/api/feedback", {
          method: "POST",
          headers: { "Content-Type": "application/json", "X-Hollyvane": "1", "X-Hollyvane-Client": "desktop/0.6.0", "X-Hollyvane-Account": account! },
          body: JSON.stringify({ id, kind: "idea", text: "<b>Bold</b> idea: a dark theme\nfor the board", meta: { version: "0.6.0", route: "/board/all" } }),
        });
        return res.status;
      }, [id, sender.id]);
      expect(status).toBe(200);

      const page = await open(c, "/admin?tab=feedback");
      const item = page.locator(`[data-feedback="${id}"]`);
      await item.getByText("New", { exact: true }).waitFor();
      // Their text is text: the markup stays visible as typed.
      await item.getByText("<b>Bold</b> idea", { exact: false }).waitFor();
      expect(await item.locator("b").count()).toBe(0);
      await item.getByRole("button", { name: "Open", exact: true }).click();
      await item.getByText("Read", { exact: true }).waitFor();
      expect(await page.locator(".ui-toast").count()).toBe(0);
      // Still listed under "New" until the next load.
      expect(await item.count()).toBe(1);
      await page.screenshot({ path: resolve(SHOTS, "feedback-open.png") });
      await item.getByRole("button", { name: "Done", exact: true }).click();
      await toastText(page, "Marked done");
    } finally {
      await app.close();
      await c.close();
    }
  });

  it("resolves an error group", async () => {
    await asBrowser(fixture.server, members[2]!.cookie, "POST", "/client-errors", {
      reports: [{ kind: "crash", message: "Resolve me in the browser", stack: "a (App.tsx:1:1)", route: "/today", count: 1 }],
    });
    const c = await asOwner();
    try {
      const page = await open(c, "/admin?tab=errors");
      const group = page.locator(".admin-group", { hasText: "Resolve me in the browser" });
      await group.getByRole("button", { name: "Details" }).click();
      await group.getByText("Stack sample").waitFor();
      await group.getByRole("button", { name: "Resolve" }).click();
      await toastText(page, "Marked resolved");
      await group.waitFor({ state: "detached" });
      await page.getByRole("radio", { name: "Resolved" }).click();
      await page.locator(".admin-group", { hasText: "Resolve me in the browser" }).getByRole("button", { name: "Reopen" }).waitFor();
    } finally {
      await c.close();
    }
  });

  it("lists those actions in the audit log, views hidden until asked for", async () => {
    const c = await asOwner();
    try {
      const page = await open(c, "/admin?tab=audit");
      const table = page.locator("table");
      await table.getByText("Disabled", { exact: true }).first().waitFor();
      await table.getByText("Deleted", { exact: true }).first().waitFor();
      expect(await table.getByText("Looked at a user").count()).toBe(0);
      await page.getByText(/views? hidden/).waitFor();
      await page.getByRole("switch", { name: "Show views" }).click();
      await table.getByText("Looked at a user").first().waitFor();
      await table.locator(`tr[data-audit="user.disable"]`).getByText(members[0]!.email).waitFor();
    } finally {
      await c.close();
    }
  });

  it("retries a failing job", async () => {
    const c = await asOwner();
    try {
      const page = await open(c, "/admin?tab=jobs");
      await page.getByText("Backup", { exact: true }).waitFor();
      await page.locator(".admin-group", { hasText: "Backup" }).getByRole("button", { name: "Retry" }).click();
      await toastText(page, "Backup retried");
    } finally {
      await c.close();
    }
  });

  it("invites an address once, and only tells when it is listed already", async () => {
    const c = await asOwner();
    try {
      const page = await open(c, "/admin?tab=allowlist");
      const email = `friend-${process.pid}@example.com`;
      await page.getByRole("textbox", { name: "Email" }).fill("not an address");
      await page.getByRole("button", { name: "Add", exact: true }).click();
      await page.getByText("That doesn’t look like an email address.").waitFor();
      await page.getByRole("textbox", { name: "Email" }).fill(email.toUpperCase());
      await page.getByRole("textbox", { name: "Note (who they are), optional" }).fill("book club");
      await page.getByRole("button", { name: "Add", exact: true }).click();
      await toastText(page, `${email} can now sign up`);
      await page.getByText(email, { exact: true }).waitFor();
      await page.getByRole("textbox", { name: "Email" }).fill(email);
      await page.getByRole("button", { name: "Add", exact: true }).click();
      await toastText(page, `${email} is already on the list`);
    } finally {
      await c.close();
    }
  });
});

describe("screenshots", () => {
  it.each([
    [1280, 900],
    [390, 844],
  ])("of every tab at %d px", async (width, height) => {
    await sendFeedback(fixture.server, members[3]!, "Screenshots keep coming out blank on the second monitor.");
    const c = await asOwner(width, height);
    try {
      const page = await open(c, "/admin");
      const errors: string[] = [];
      page.on("pageerror", (e) => errors.push(e.message));
      for (const tab of ["overview", "traffic", "search", "allowlist", "users", "jobs", "errors", "feedback", "audit"]) {
        await page.goto(`${fixture.server.origin}/admin?tab=${tab}`);
        await panel(page).waitFor();
        await page.waitForFunction(() => !document.querySelector(".admin-panel [aria-busy='true'], .admin-panel .ui-skeleton-lines"));
        await page.screenshot({ path: resolve(SHOTS, `${tab}-${width}.png`), fullPage: true });
      }
      expect(errors).toEqual([]);
    } finally {
      await c.close();
    }
  });
});
