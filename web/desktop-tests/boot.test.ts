// Boot of the desktop executable against the stand-in on 127.0.0.1:
// pairing with the printed code, the saved configuration, a restart, a
// revoked device, and the adoption of the account-less older store.
import { existsSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { Computer, bootState, useDesktopRig } from "./app";
import { patient } from "./limits";
import type { Session } from "./webdriver";

const rig = useDesktopRig();
let computer: Computer | null = null;
let app: Session | null = null;

/** Waits for the pairing screen itself (it loads on demand). */
async function pairingScreen(session: Session): Promise<void> {
  await bootState(session, "pair");
  await session.waitFor("document.querySelector('form input')");
}

async function pairWith(session: Session, code: string, server: string): Promise<void> {
  await pairingScreen(session);
  await session.type("input[aria-label='Code']", code);
  await session.type("input[inputmode='url']", server);
  await session.click("button[type='submit']");
}

const text = (session: Session) => session.execute<string>("return document.body.innerText");

describe("the desktop app", () => {
  it("pairs with the code the stand-in printed, saves its configuration privately, and restarts straight into the app", async () => {
    computer = await Computer.start();
    app = await computer.launch();
    await pairingScreen(app);
    expect(await text(app)).toContain("Pair this computer with your Hollyvane account.");
    // Typed as a person might: lower case, a space between the groups, and
    // the server as the run script shows it.
    const typed = rig.service.origin.replace("127.0.0.1", "localhost");
    await pairWith(app, rig.service.pairingCode.toLowerCase().replace("-", " "), `${typed}/`);
    await bootState(app, "ready");
    await app.waitFor("document.body.innerText.includes('Synced')");

    const file = join(computer.dataDir, "config.json");
    const config = JSON.parse(readFileSync(file, "utf8")) as Record<string, string>;
    expect(config.serverUrl).toBe(typed);
    expect(config.token).toMatch(/\S{20,}/);
    expect(config.accountEmail).toBe("dev@localhost");
    expect(config.accountId).toMatch(/\S+/);
    expect(statSync(file).mode & 0o777).toBe(0o600);
    expect(existsSync(join(computer.dataDir, "accounts", config.accountId!, "hollyvane.db"))).toBe(true);

    await app.close();
    app = await computer.launch();
    await bootState(app, "ready");
    await app.waitFor("document.body.innerText.includes('Synced')");
    expect(await app.execute("return document.querySelector('form') === null")).toBe(true);
    // The window opens /index.html, which leads to the start page as / does.
    await app.waitFor("location.pathname === '/home'");
  });

  it("writes nothing before a token is issued, and shows why pairing failed", async () => {
    computer = await Computer.start();
    app = await computer.launch();
    await pairWith(app, "ZZZZ-ZZZZ", rig.service.origin);
    await app.waitFor("document.querySelector('[role=alert]')");
    expect(await app.execute("return document.querySelector('[role=alert]').textContent")).toBe(
      "That code is wrong or has expired. Create a new one in the web app under Settings → Account → Pair a desktop app.",
    );
    expect(existsSync(join(computer.dataDir, "config.json"))).toBe(false);
  });

  it("returns a revoked device to pairing with the revoked reason", async () => {
    const account = await rig.service.control<{ id: string }>("POST", "account", { email: `revoked-${process.pid}@test.localhost` });
    const { code } = await rig.service.control<{ code: string }>("POST", "pair-code", { account: account.id });
    computer = await Computer.start();
    app = await computer.launch();
    await pairWith(app, code, rig.service.origin);
    await bootState(app, "ready");

    const config = JSON.parse(readFileSync(join(computer.dataDir, "config.json"), "utf8")) as { token: string };
    const list = (await fetch(`${rig.service.origin}/api/devices`, {
      headers: { Authorization: `Bearer ${config.token}`, "X-Hollyvane-Client": "desktop/0.6.0" },
    }).then((r) => r.json())) as { devices: { id: string; current: boolean }[] };
    const device = list.devices.find((d) => d.current)!.id;
    await rig.service.control("POST", "revoke", { device });

    await app.close();
    app = await computer.launch();
    await pairingScreen(app);
    expect(await text(app)).toContain("This device was signed out. Pair it again to sync.");
    // The server and the name stay, so pairing again is quick.
    expect(await app.execute("return document.querySelector(\"input[inputmode='url']\").value")).toBe(rig.service.origin);
  });

  it("adopts the account-less older store into the account on the first boot", async () => {
    const account = await rig.service.control<{ id: string; email: string }>("POST", "account", { email: `older-${process.pid}@test.localhost` });
    const { token } = await rig.service.control<{ token: string }>("POST", "device", { account: account.id, name: "Desk" });
    computer = await Computer.start();

    // An older release's data: the account-less store, bound to this account, with changes never pushed.
    app = await computer.launch();
    await bootState(app, "pair");
    await app.run(
      `await invoke('account_open', { accountId: null });
       const h = (n) => '001765000000000:0000' + n + ':7d0c6a64-2a4e-4a41-8d51-5d54c1e2f0a1';
       await invoke('store_put_cells', { cells: [
         { t: 'task', id: 'older-1', f: 'title', v: 'Written before accounts', h: h(1), dirty: 1 },
         { t: 'task', id: 'older-2', f: 'title', v: 'Also older', h: h(2), dirty: 1 },
         { t: 'project', id: 'older-p', f: 'name', v: 'Older project', h: h(3), dirty: 1 },
         { t: 'project', id: 'older-p', f: 'deleted_at', v: null, h: h(4), dirty: 1 },
       ] });
       await invoke('store_set_meta', { key: 'account_id', value: args[0] });
       await invoke('config_set', { serverUrl: args[1], token: args[2], accountId: args[0], accountEmail: args[3] });`,
      [account.id, rig.service.origin, token, account.email],
    );
    await app.close();
    expect(existsSync(join(computer.dataDir, "hollyvane.db"))).toBe(true);

    app = await computer.launch();
    await bootState(app, "ready");
    await app.waitFor("document.body.innerText.includes('Older project')");
    expect(existsSync(join(computer.dataDir, "hollyvane.db"))).toBe(false);
    expect(existsSync(join(computer.dataDir, "accounts", account.id, "hollyvane.db"))).toBe(true);
    const info = await app.run<{ legacy: unknown; accounts: string[]; openAccount: string }>("return await invoke('local_info');");
    expect(info).toMatchObject({ legacy: null, accounts: [account.id], openAccount: account.id });
    // The adopted changes reach the rig.service.
    const deadline = Date.now() + patient(60_000);
    let titles: unknown[] = [];
    while (Date.now() < deadline) {
      const { cells } = await rig.service.control<{ cells: { id: string; f: string; v: unknown }[] }>("GET", `cells?account=${account.id}`);
      titles = cells.filter((c) => c.id.startsWith("older-") && c.f === "title").map((c) => c.v);
      if (titles.length === 2) break;
      await new Promise((r) => setTimeout(r, 200));
    }
    expect(titles.sort()).toEqual(["Also older", "Written before accounts"]);
  });
});
