// A real update of the desktop app: two release folders of the same code,
// the second built as a higher version, its archive and feed signed by
// `minisign` with a key made here and served from 127.0.0.1. The first
// folder's app checks, downloads and, on "Restart to update", flushes a
// change made just before, swaps its folder and starts again from it; when
// the change can't reach the service it asks first.
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { cpSync, mkdtempSync, readFileSync, readlinkSync, rmSync, writeFileSync } from "node:fs";
import { createServer, type Server } from "node:http";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { BINARY, Computer, bootState, pastSetup, useDesktopRig } from "./app";
import { patient } from "./limits";
import type { Session } from "./webdriver";

const NEXT_BINARY = resolve(BINARY, "../next/hollyvane");
const NEXT_VERSION = "99.0.0";
const BUNDLE = resolve(import.meta.dirname, "../../scripts/bundle.sh");

const rig = useDesktopRig();
const work = mkdtempSync(join(tmpdir(), "hollyvane-update-"));
let server: Server;
let origin = "";
let pubkey = "";

const sha = (path: string) => createHash("sha256").update(readFileSync(path)).digest("hex");

function bundle(args: string[]): void {
  execFileSync("bash", [BUNDLE, ...args], { stdio: "pipe" });
}

beforeAll(async () => {
  execFileSync("minisign", ["-G", "-W", "-f", "-p", join(work, "key.pub"), "-s", join(work, "key.sec")], { stdio: "pipe" });
  pubkey = readFileSync(join(work, "key.pub")).toString("base64");
  const served = join(work, "served");
  server = createServer((req, res) => {
    try {
      const body = readFileSync(join(served, (req.url ?? "/").replace(/[^\w./-]/g, "").replace(/\.\./g, "")));
      res.writeHead(200, { "Content-Length": body.length });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise<void>((done) => server.listen(0, "127.0.0.1", done));
  const address = server.address();
  origin = `http://127.0.0.1:${typeof address === "object" && address ? address.port : 0}`;
  bundle(["--binary", BINARY, "--out", join(work, "first")]);
  bundle(["--binary", NEXT_BINARY, "--version", NEXT_VERSION, "--key", join(work, "key.sec"), "--url-base", `${origin}/good/`, "--out", join(served, "good")]);
  // The same release whose archive was changed after signing.
  cpSync(join(served, "good"), join(served, "tampered"), { recursive: true });
  const archive = join(served, "tampered", `Hollyvane-${NEXT_VERSION}-linux-x86_64.tar.gz`);
  const bytes = readFileSync(archive);
  const middle = bytes.length >> 1;
  bytes[middle] = (bytes[middle] ?? 0) ^ 1;
  writeFileSync(archive, bytes);
  const feed = JSON.parse(readFileSync(join(served, "tampered", "latest.json"), "utf8")) as { platforms: Record<string, { url: string }> };
  feed.platforms["linux-x86_64"]!.url = feed.platforms["linux-x86_64"]!.url.replace("/good/", "/tampered/");
  writeFileSync(join(served, "tampered", "latest.json"), JSON.stringify(feed));
}, patient(120_000));

afterAll(() => {
  server?.close();
  rmSync(work, { recursive: true, force: true });
});

/** Installs the first release folder under the computer's home; returns its program. */
function install(computer: Computer): string {
  const folder = join(computer.home, "apps", "Hollyvane.app");
  cpSync(join(work, "first", "Hollyvane.app"), folder, { recursive: true });
  return join(folder, "Contents", "MacOS", "hollyvane");
}

function launchInstalled(computer: Computer, exe: string, feed: string): Promise<Session> {
  return computer.launch(exe, ["--automation", "--updater-endpoint", `${origin}/${feed}/latest.json`, "--updater-pubkey", pubkey]);
}

let accounts = 0;

async function pair(app: Session): Promise<void> {
  const account = await rig.service.control<{ id: string }>("POST", "account", { email: `update-${process.pid}-${++accounts}@test.localhost` });
  await pastSetup(rig.service, account.id);
  const { code } = await rig.service.control<{ code: string }>("POST", "pair-code", { account: account.id });
  await bootState(app, "pair");
  await app.waitFor("document.querySelector('form input')");
  await app.type("input[aria-label='Code']", code);
  await app.type("input[inputmode='url']", rig.service.origin);
  await app.click("button[type='submit']");
  await bootState(app, "ready");
}

/** The process running the program at `exe`, once there is one. */
async function runningFrom(computer: Computer, exe: string): Promise<number> {
  for (const deadline = Date.now() + patient(30_000); Date.now() < deadline; ) {
    for (const pid of computer.processes()) {
      try {
        if (readlinkSync(`/proc/${pid}/exe`) === exe) return pid;
      } catch {
        // Gone meanwhile.
      }
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`nothing runs from ${exe}`);
}

/** Waits until the program at `exe` is the new release's (a swap without an atomic exchange leaves a moment without it). */
async function swapped(exe: string): Promise<void> {
  const next = sha(NEXT_BINARY);
  const current = (): string => {
    try {
      return sha(exe);
    } catch {
      return "";
    }
  };
  for (const deadline = Date.now() + patient(60_000); Date.now() < deadline && current() !== next; ) await new Promise((r) => setTimeout(r, 100));
  expect(sha(exe)).toBe(next);
}

/** Stops the process the update restarted, closes the session it replaced and starts the program again. */
async function startAgain(computer: Computer, app: Session, restarted: number, exe: string): Promise<Session> {
  process.kill(restarted, "SIGTERM");
  for (let i = 0; i < 100; i++) {
    try {
      process.kill(restarted, 0);
    } catch {
      break;
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  await app.close();
  const again = await computer.launch(exe, ["--automation"]);
  await bootState(again, "ready");
  return again;
}

const UPDATE_BUTTON = "document.querySelector('[data-banner=update] button')";
const CONFIRMATION = `document.querySelector('[role=dialog][aria-label="Restart now?"]')`;
const clickIn = (scope: string, label: string) =>
  `[...${scope}.querySelectorAll('button')].find((b) => b.innerText.trim() === ${JSON.stringify(label)}).click()`;

describe("updating the desktop app", () => {
  it("installs a signed release over its own folder and restarts into it, with the last change synced", async () => {
    const computer = await Computer.start();
    const exe = install(computer);
    const app = await launchInstalled(computer, exe, "good");
    await pair(app);
    expect(await app.run("return await window.__HOLLYVANE__.invoke('update_context')")).toMatchObject({ install: "app", version: "0.6.0" });

    // The first check runs 8 s after start; the banner waits 4 s more.
    await app.waitFor("!!document.querySelector('[data-banner=update]')", 90_000);
    expect(await app.execute("return document.querySelector('[data-banner=update]').innerText")).toContain(
      `Hollyvane ${NEXT_VERSION} is ready.`,
    );
    await app.run("await window.__HOLLYVANE_AUTOMATION__.engine.create('task', { title: 'made just before the update' })");
    await app.execute("document.querySelector('[data-banner=update] button').click()");

    // The folder is swapped, and the program starts again from it.
    await swapped(exe);
    const restarted = await runningFrom(computer, exe);

    const { cells } = await rig.service.control<{ cells: { v: unknown }[] }>("GET", `cells?account=${accountOf(computer)}`);
    expect(cells.some((c) => c.v === "made just before the update")).toBe(true);

    const again = await startAgain(computer, app, restarted, exe);
    expect(await again.run("return await window.__HOLLYVANE__.invoke('update_context')")).toMatchObject({ version: NEXT_VERSION });
  }, patient(240_000));

  it("asks before restarting while changes can't reach the service, and restarts only when told to", async () => {
    const computer = await Computer.start();
    const exe = install(computer);
    const before = sha(exe);
    const app = await launchInstalled(computer, exe, "good");
    await pair(app);
    await app.waitFor(`!!${UPDATE_BUTTON}`, 90_000);
    // The service stops taking changes, then one is made.
    await rig.service.control("POST", "fail", { path: "/api/sync/push", status: 503, count: 100_000 });
    await app.run("await window.__HOLLYVANE_AUTOMATION__.engine.create('task', { title: 'kept through the restart' })");

    // The flush gives the change 5 s to get through, then asks.
    await app.execute(`${UPDATE_BUTTON}.click()`);
    await app.waitFor(`!!${CONFIRMATION}`, 60_000);
    const unsynced = (await app.execute("return window.__HOLLYVANE_AUTOMATION__.engine.pendingCount()")) as number;
    expect(unsynced).toBeGreaterThan(0);
    expect(await app.execute(`return ${CONFIRMATION}.innerText`)).toContain(
      `${unsynced === 1 ? "1 change hasn’t" : `${unsynced} changes haven’t`} reached the server yet. ` +
        "They’re saved on this computer and sync after Hollyvane restarts.",
    );
    expect(await app.execute(`return ${UPDATE_BUTTON}.innerText`)).toBe("Restart to update");
    expect(sha(exe)).toBe(before);

    // Called off: nothing is installed, the app goes on.
    await app.execute(clickIn(CONFIRMATION, "Cancel"));
    await app.waitFor(`!${CONFIRMATION}`);
    await new Promise((r) => setTimeout(r, 2_000));
    expect(sha(exe)).toBe(before);
    expect(await app.execute("return document.documentElement.dataset.boot")).toBe("ready");

    // Asked again and told to restart anyway: installed, and the change is
    // still here and syncs once the service takes changes again.
    await app.execute(`${UPDATE_BUTTON}.click()`);
    await app.waitFor(`!!${CONFIRMATION}`, 60_000);
    await app.execute(clickIn(CONFIRMATION, "Restart anyway"));
    await swapped(exe);
    const restarted = await runningFrom(computer, exe);
    await rig.service.control("POST", "clear");
    const again = await startAgain(computer, app, restarted, exe);
    expect(await again.run("return await window.__HOLLYVANE__.invoke('update_context')")).toMatchObject({ version: NEXT_VERSION });
    const account = accountOf(computer);
    let synced = false;
    for (const deadline = Date.now() + patient(30_000); Date.now() < deadline && !synced; ) {
      const { cells } = await rig.service.control<{ cells: { v: unknown }[] }>("GET", `cells?account=${account}`);
      synced = cells.some((c) => c.v === "kept through the restart");
      if (!synced) await new Promise((r) => setTimeout(r, 100));
    }
    expect(synced).toBe(true);
  }, patient(300_000));

  it("shows a tampered release's signature problem and changes nothing", async () => {
    const computer = await Computer.start();
    const exe = install(computer);
    const before = sha(exe);
    const app = await launchInstalled(computer, exe, "tampered");
    await pair(app);
    // The service refuses this version: the update screen updates from here.
    await rig.service.control("POST", "fail", { method: "GET", path: "/api/me", status: 426, count: 1000 });
    await rig.service.control("POST", "fail", { path: "/api/sync/push", status: 426, count: 1000 });
    await rig.service.control("POST", "fail", { method: "GET", path: "/api/sync/pull", status: 426, count: 1000 });
    // A check of the account may already have turned the app to the update
    // screen and let the engine go; the nudge is only there to speed that up.
    await app.run("window.__HOLLYVANE_AUTOMATION__?.engine?.requestSync()");
    await bootState(app, "update", 60_000);
    await app.waitFor("[...document.querySelectorAll('button')].some((b) => b.innerText === 'Update now')");
    await app.execute("[...document.querySelectorAll('button')].find((b) => b.innerText === 'Update now').click()");
    await app.waitFor(
      "document.body.innerText.includes('An update was found, but its signature didn’t check out, so it wasn’t installed.')",
      60_000,
    );
    expect(sha(exe)).toBe(before);
  }, patient(240_000));
});

function accountOf(computer: Computer): string {
  return (JSON.parse(readFileSync(join(computer.dataDir, "config.json"), "utf8")) as { accountId: string }).accountId;
}
