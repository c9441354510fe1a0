// Boot of the web build in Chromium against the stand-in service that
// serves it: sign-in, a dropped network, live changes from another browser,
// offline starts, lost authorisation, a refused version, two tabs of two
// accounts, and another account signing in where one was last.
import type { BrowserContext, Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { startService } from "../src/test/standIn";
import { WEB_DIST } from "./chromium";
import { useAppService } from "./fixture";
import { pastSetup, signIn as signInAs } from "./signIn";

const fixture = useAppService();
let accounts = 0;

interface Account {
  id: string;
  email: string;
}

async function newAccount(): Promise<Account> {
  const email = `boot-${process.pid}-${++accounts}@test.localhost`;
  const { id } = await fixture.server.control<{ id: string }>("POST", "account", { email });
  await pastSetup(fixture.server, id);
  return { id, email };
}

/** Signs a browser context in as the account; returns the session's device id. */
const signIn = (context: BrowserContext, account: Account): Promise<string> => signInAs(context, fixture.server, account.id);

async function bootState(page: Page, state: string): Promise<void> {
  await page.waitForFunction((s) => document.documentElement.dataset.boot === s, state);
}

async function open(context: BrowserContext, path = "/"): Promise<Page> {
  const page = await context.newPage();
  await page.goto(fixture.server.origin + path);
  return page;
}

let counter = 0;
const stamp = () => `${String(Date.now()).padStart(15, "0")}:${String(++counter).padStart(5, "0")}:${crypto.randomUUID()}`;

describe("boot in a browser", () => {
  it("signs in and reaches the ready app, synced", async () => {
    const context = await fixture.browser.newContext();
    try {
      const account = await newAccount();
      await signIn(context, account);
      const page = await open(context);
      await bootState(page, "ready");
      await page.getByText("Synced", { exact: true }).waitFor();
      const stored = await page.evaluate(() => JSON.parse(localStorage.getItem("hollyvane.accounts") ?? "{}"));
      expect(stored[account.id]).toEqual({ email: account.email, dbs: "scoped" });
    } finally {
      await context.close();
    }
  });

  it("says Offline the moment the network drops, not at the next sync, and Synced once it is back", async () => {
    const context = await fixture.browser.newContext();
    try {
      await signIn(context, await newAccount());
      const page = await open(context);
      await bootState(page, "ready");
      const status = page.locator(".sync-status__text");
      await expect.poll(() => status.innerText()).toBe("Synced");
      await context.setOffline(true);
      // The next run is up to a minute away: only the browser's event can say it this soon.
      await expect.poll(() => status.innerText()).toBe("Offline");
      await context.setOffline(false);
      await expect.poll(() => status.innerText()).toBe("Synced");
    } finally {
      await context.close();
    }
  });

  it("shows a change made in a second browser through the change notice", async () => {
    const account = await newAccount();
    const first = await fixture.browser.newContext();
    const second = await fixture.browser.newContext();
    try {
      await signIn(first, account);
      await signIn(second, account);
      const watching = await open(first);
      await bootState(watching, "ready");
      await watching.getByText("No projects yet").waitFor();
      const editing = await open(second);
      await bootState(editing, "ready");
      const status = await editing.evaluate(async (h) => {
        const fields = { name: "Garden", created_at: Date.now(), deleted_at: null, order: "a0" };
        const res = await fetch("/api/sync/push", {
          method: "POST",
          headers: { "Content-Type": "application/json", "X-Hollyvane": "1", "X-Hollyvane-Client": "desktop/0.6.0" },
          body: JSON.stringify({ changes: Object.entries(fields).map(([f, v], i) => ({ t: "project", id: "p-from-second", f, v, h: h[i] })) }),
        });
        return res.status;
      }, [stamp(), stamp(), stamp(), stamp()]);
      expect(status).toBe(200);
      // The periodic sync is a minute away: only the socket's notice can bring it this soon.
      await watching.getByRole("link", { name: /Garden/ }).waitFor();
    } finally {
      await first.close();
      await second.close();
    }
  });

  it("starts offline from a replica that once synced, and waits for a connection without one", async () => {
    const context = await fixture.browser.newContext();
    try {
      const account = await newAccount();
      await signIn(context, account);
      const page = await open(context);
      await bootState(page, "ready");
      // Synced once: the replica knows the service's epoch.
      await page.getByText("Synced", { exact: true }).waitFor();

      // The service is unreachable: the same browser opens from its replica.
      await context.route(/\/api\//, (route) => route.abort("connectionrefused"));
      await page.reload();
      await bootState(page, "ready");
      await page.getByText(/Reconnecting…|Offline/).first().waitFor();

      // A browser that never synced has nothing to show.
      const fresh = await fixture.browser.newContext();
      try {
        await fresh.route(/\/api\//, (route) => route.abort("connectionrefused"));
        const empty = await open(fresh);
        await bootState(empty, "error");
        await empty.getByText("Waiting for a connection").waitFor();
        await empty.getByText(/hasn’t synced yet/).waitFor();
        // Back online, it tries again by itself.
        await fresh.unroute(/\/api\//);
        await empty.evaluate(() => window.dispatchEvent(new Event("online")));
        await bootState(empty, "login");
      } finally {
        await fresh.close();
      }
    } finally {
      await context.close();
    }
  });

  it("shows sign-in without a session, after a revoked one, and after the account was deleted", async () => {
    const context = await fixture.browser.newContext();
    try {
      const page = await open(context);
      await bootState(page, "login");
      await page.getByRole("link", { name: "Sign in with Google" }).waitFor();

      const account = await newAccount();
      const device = await signIn(context, account);
      await page.reload();
      await bootState(page, "ready");
      await fixture.server.control("POST", "revoke", { device });
      await page.reload();
      await bootState(page, "login");

      const deleted = await newAccount();
      await signIn(context, deleted);
      await page.reload();
      await bootState(page, "ready");
      await fixture.server.control("POST", "delete-account", { account: deleted.id });
      await page.reload();
      await bootState(page, "login");
      await page.getByText(/This Hollyvane account was deleted/).waitFor();
      const left = await page.evaluate(async () => ({
        accounts: localStorage.getItem("hollyvane.accounts"),
        dbs: (await indexedDB.databases()).map((d) => d.name),
      }));
      expect(JSON.parse(left.accounts ?? "{}")[deleted.id]).toBeUndefined();
      expect(left.dbs).not.toContain(`hollyvane@${deleted.id}`);
    } finally {
      await context.close();
    }
  });

  it("shows the update screen when the service refuses this version", async () => {
    const context = await fixture.browser.newContext();
    try {
      await signIn(context, await newAccount());
      await fixture.server.control("POST", "fail", { status: 426, path: "/api/me", method: "GET" });
      const page = await open(context);
      await bootState(page, "update");
      await page.getByRole("heading", { name: "Update Hollyvane" }).waitFor();
      await page.getByRole("link", { name: /Download the latest version/ }).waitFor();
    } finally {
      await fixture.server.control("POST", "clear");
      await context.close();
    }
  });

  it("quarantines a tab when another tab of the browser switches to another account", async () => {
    const context = await fixture.browser.newContext();
    try {
      await signIn(context, await newAccount());
      const first = await open(context);
      await bootState(first, "ready");
      await first.getByText("Synced", { exact: true }).waitFor();

      await signIn(context, await newAccount());
      const second = await open(context);
      await bootState(second, "ready");

      await first.getByText("Signed in as another account.").waitFor();
      await first.getByText("Not syncing: another account").waitFor();
      await second.getByText("Synced", { exact: true }).waitFor();
    } finally {
      await context.close();
    }
  });

  it("shows only the signed-in account's data when another account used this browser last", async () => {
    const context = await fixture.browser.newContext();
    // Records whether a text was ever in the page, from its first script on.
    await context.addInitScript(() => {
      const seen = new Set<string>();
      (window as never as { seen: Set<string> }).seen = seen;
      new MutationObserver(() => {
        for (const name of ["Alpha garden", "Beta books"]) if (document.body?.textContent?.includes(name)) seen.add(name);
      }).observe(document, { subtree: true, childList: true, characterData: true });
    });
    const project = async (account: Account, id: string, name: string) =>
      fixture.server.control("POST", "write", {
        account: account.id,
        cells: Object.entries({ name, order: "a", created_at: 1, deleted_at: null }).map(([f, v]) => ({ t: "project", id, f, v })),
      });
    const seen = (page: Page) => page.evaluate(() => [...(window as never as { seen: Set<string> }).seen].sort());
    const earlyRead = (page: Page) =>
      page.evaluate(() => ({
        begun: performance.getEntriesByName("hollyvane:cells ahead:start").length > 0,
        taken: performance.getEntriesByName("hollyvane:boot:cells read early").length > 0,
      }));
    try {
      const alpha = await newAccount();
      const beta = await newAccount();
      await project(alpha, "p-alpha", "Alpha garden");
      await project(beta, "p-beta", "Beta books");
      await signIn(context, alpha);
      const first = await open(context);
      await bootState(first, "ready");
      await first.locator('aside [data-project="p-alpha"]').waitFor();
      await first.close();

      // The browser's last account is Alpha, whose replica holds Alpha's project; Beta signs in.
      for (const [account, mine, theirs] of [
        [beta, "Beta books", "p-beta"],
        [alpha, "Alpha garden", "p-alpha"],
      ] as const) {
        await signIn(context, account);
        const page = await open(context);
        await bootState(page, "ready");
        await page.locator(`aside [data-project="${theirs}"]`).waitFor();
        await page.getByText("Synced", { exact: true }).waitFor();
        expect(await seen(page)).toEqual([mine]);
        expect(await page.evaluate(() => localStorage.getItem("hollyvane.lastAccount"))).toBe(account.id);
        // The page's early script read the last account's cells; the engine left them.
        expect(await earlyRead(page)).toEqual({ begun: true, taken: false });
        await page.close();
      }
      // The same account again: its engine starts from the early read.
      const again = await open(context);
      await bootState(again, "ready");
      await again.locator('aside [data-project="p-alpha"]').waitFor();
      expect(await seen(again)).toEqual(["Alpha garden"]);
      expect(await earlyRead(again)).toEqual({ begun: true, taken: true });
    } finally {
      await context.close();
    }
  });

  it("saves and then takes the user to a moved service's new address", async () => {
    const moved = await startService({ web: WEB_DIST });
    const context = await fixture.browser.newContext();
    try {
      await signIn(context, await newAccount());
      const page = await open(context, "/inbox?view=1");
      await bootState(page, "ready");
      await page.getByText("Synced", { exact: true }).waitFor();
      await fixture.server.control("POST", "moved", { moved_to: `${moved.origin}/` });
      await page.reload();
      // The new address has no session for this browser: its sign-in page greets the arrival.
      await page.waitForURL((url) => url.origin === moved.origin);
      await bootState(page, "login");
      await page.getByText("Hollyvane has moved to this address. Sign in once more; everything you have is here.").waitFor();
      const arrived = new URL(page.url());
      expect([arrived.pathname, arrived.search]).toEqual(["/inbox", "?view=1"]);
    } finally {
      await fixture.server.control("POST", "moved", { moved_to: null });
      await context.close();
      await moved.close();
    }
  });
});
