// Attachments in the desktop executable against the stand-in on 127.0.0.1:
// a file added in the page lands in the native file store under its hash,
// is uploaded, stays after a restart and shows from the local copy; an
// upload cut off by closing the app resumes at the next start from the
// service's offset; after a restore the desktop uploads its own copies again.
import { createHash } from "node:crypto";
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { Computer, bootState, pastSetup, useDesktopRig } from "./app";
import { patient } from "./limits";
import type { Session } from "./webdriver";

const MiB = 1024 * 1024;

const rig = useDesktopRig();
let computer: Computer | null = null;
let app: Session | null = null;

/**
 * Bytes of a file, built the same way in Node and in the page (xorshift32,
 * so no two MiB are alike and a wrong offset shows).
 */
const PATTERN = `(size, seed) => {
  const out = new Uint8Array(size);
  let x = seed >>> 0 || 1;
  for (let i = 0; i < size; i++) {
    x ^= x << 13; x >>>= 0; x ^= x >>> 17; x ^= x << 5; x >>>= 0;
    out[i] = x & 255;
  }
  return out;
}`;
const pattern = new Function(`return ${PATTERN};`)() as (size: number, seed: number) => Uint8Array;
const sha256 = (bytes: Uint8Array): string => createHash("sha256").update(bytes).digest("hex");

/** In the page: the ready state's attachment manager, as the automation hook exposes it. */
const MANAGER = "window.__HOLLYVANE_AUTOMATION__.attachments";

interface Paired {
  account: string;
  token: string;
}

/** A new account, a new computer, and the app paired with the account through its pairing screen. */
async function pairedApp(name: string): Promise<Paired> {
  const account = await rig.service.control<{ id: string }>("POST", "account", { email: `${name}-${process.pid}@test.localhost` });
  await pastSetup(rig.service, account.id);
  const { code } = await rig.service.control<{ code: string }>("POST", "pair-code", { account: account.id });
  computer = await Computer.start();
  app = await computer.launch();
  await bootState(app, "pair");
  await app.waitFor("document.querySelector('form input')");
  await app.type("input[aria-label='Code']", code);
  await app.type("input[inputmode='url']", rig.service.origin);
  await app.click("button[type='submit']");
  await ready(app);
  const config = JSON.parse(readFileSync(join(computer.dataDir, "config.json"), "utf8")) as { token: string; accountId: string };
  expect(config.accountId).toBe(account.id);
  return { account: account.id, token: config.token };
}

/** Waits for the ready state and its attachment manager. */
async function ready(session: Session): Promise<void> {
  await bootState(session, "ready");
  await session.waitFor(`!!(window.__HOLLYVANE_AUTOMATION__ && ${MANAGER})`);
}

/** A file made in the page: pattern bytes from a seed, or the given bytes. */
interface PageFile {
  name: string;
  type?: string;
  size?: number;
  seed?: number;
  bytes?: number[];
}

/** Adds files through the app's attachment manager; resolves with their references. */
function addFiles(session: Session, files: PageFile[]): Promise<string[]> {
  return session.run<string[]>(
    `const pattern = ${PATTERN};
     const files = args[0].map((f) =>
       new File([f.bytes ? new Uint8Array(f.bytes) : pattern(f.size, f.seed)], f.name, { type: f.type ?? "" }));
     return await ${MANAGER}.addFiles(files);`,
    [files],
  );
}

/** The account's files folder in the native store. */
const filesDir = (account: string): string => join(computer!.dataDir, "accounts", account, "files");

interface Held {
  hash: string;
  size: number;
  received: number;
  stored: boolean;
}

async function held(account: string, hash: string): Promise<Held | undefined> {
  const { attachments } = await rig.service.control<{ attachments: Held[] }>("GET", `attachments?account=${account}`);
  return attachments.find((a) => a.hash === hash);
}

type Unset = undefined | null | false;

/** Polls until `check` gives a truthy value. */
async function until<T>(what: string, check: () => Promise<T | Unset> | T | Unset, timeoutMs = 60_000): Promise<T> {
  const deadline = Date.now() + patient(timeoutMs);
  let last: T | Unset;
  for (;;) {
    last = await check();
    if (last) return last;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(last)})`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** The bytes the stand-in serves to the device. */
async function download(token: string, hash: string): Promise<Buffer> {
  const response = await fetch(`${rig.service.origin}/api/attachments/${hash}`, {
    headers: { Authorization: `Bearer ${token}`, "X-Hollyvane-Client": "desktop/0.6.0" },
  });
  expect(response.status).toBe(200);
  return Buffer.from(await response.arrayBuffer());
}

/** The pending flag as the page's file store reports it (null: no such file). */
function pagePending(session: Session, hash: string): Promise<boolean | null> {
  return session.run<boolean | null>(`return (await ${MANAGER}.files.stat(args[0]))?.pending ?? null;`, [hash]);
}

/** A 3 × 2 PNG, so the page can show it as an image. */
const PNG = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAIAAAASFvFNAAAAEElEQVR4nGM4UaEBQQxwFgBYNAhxWdzeRAAAAABJRU5ErkJggg==", "base64");

/** The SHA-256 and size of a file as the page's file store reads it back, in the shell's 8 MiB pieces. */
function pageCopy(session: Session, hash: string): Promise<{ hash: string; size: number } | null> {
  return session.run(
    `const blob = await ${MANAGER}.files.get(args[0]);
     if (!blob) return null;
     const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", await blob.arrayBuffer()));
     return { hash: [...digest].map((b) => b.toString(16).padStart(2, "0")).join(""), size: blob.size };`,
    [hash],
  );
}

/** Reads the stand-in's record of a file until it stops changing (requests of a closed app have landed). */
async function settledHeld(account: string, hash: string): Promise<Held | undefined> {
  let last = JSON.stringify(await held(account, hash));
  for (;;) {
    await new Promise((r) => setTimeout(r, 500));
    const now = await held(account, hash);
    if (JSON.stringify(now) === last) return now;
    last = JSON.stringify(now);
  }
}

describe("attachments on the desktop", () => {
  it("stores an added file under its hash, uploads it, clears its pending flag, and shows it from the local copy after a restart", async () => {
    const { account, token } = await pairedApp("files");
    const big = pattern(20 * MiB + 12_345, 1);
    const bigHash = sha256(big);
    const pngHash = sha256(PNG);
    // Hold the first chunk of each upload, so the files are seen waiting for it.
    await rig.service.control("POST", "delay", { method: "PUT", path: "/api/attachments/", ms: 2000, count: 2 });

    const refs = await addFiles(app!, [
      { name: "recording.bin", size: big.length, seed: 1 },
      { name: "Floor plan.png", type: "image/png", bytes: [...PNG] },
    ]);
    expect(refs).toEqual([`![recording.bin](attachment:${bigHash})`, `![Floor plan.png](attachment:${pngHash})`]);

    // In the native store under their hashes, whole, and marked as not yet uploaded.
    const dir = filesDir(account);
    expect(readFileSync(join(dir, bigHash)).equals(big)).toBe(true);
    expect(readFileSync(join(dir, pngHash)).equals(PNG)).toBe(true);
    expect(readdirSync(dir).sort()).toEqual([bigHash, `${bigHash}.pending`, pngHash, `${pngHash}.pending`].sort());
    expect(await pagePending(app!, bigHash)).toBe(true);
    const record = await app!.run<Record<string, unknown>>(`return ${MANAGER}.meta(args[0]);`, [bigHash]);
    expect(record).toMatchObject({ name: "recording.bin", mime: "application/octet-stream", size: big.length, deleted_at: null });

    // Uploaded and stored; the markers go and the records learn it.
    for (const [hash, size] of [[bigHash, big.length], [pngHash, PNG.length]] as const) {
      const stored = await until(`${hash} stored`, async () => {
        const h = await held(account, hash);
        return h?.stored ? h : undefined;
      });
      expect(stored.size).toBe(size);
    }
    await until("the pending markers to go", () => readdirSync(dir).every((name) => !name.endsWith(".pending")));
    expect(readdirSync(dir).sort()).toEqual([bigHash, pngHash].sort());
    expect(await pagePending(app!, bigHash)).toBe(false);
    expect(await app!.run<number>(`return ${MANAGER}.pendingCount();`)).toBe(0);
    await app!.waitFor(`${MANAGER}.meta(${JSON.stringify(bigHash)})?.stored === true`);
    expect((await download(token, bigHash)).equals(big)).toBe(true);
    expect((await download(token, pngHash)).equals(PNG)).toBe(true);

    // A restart: the files stay, not pending, and show from this computer's
    // copies even while the service cannot serve them.
    await app!.close();
    app = await computer!.launch();
    await ready(app);
    expect(readFileSync(join(dir, bigHash)).equals(big)).toBe(true);
    expect(await pagePending(app, bigHash)).toBe(false);
    expect(await pageCopy(app, bigHash)).toEqual({ hash: bigHash, size: big.length });
    // A file this computer does not hold: the shell's not_found reaches the page's store as nothing.
    expect(await app.run<boolean>(`return (await ${MANAGER}.files.read(args[0], 0, 16)) === undefined;`, ["0".repeat(64)])).toBe(true);
    for (const hash of [bigHash, pngHash]) {
      await rig.service.control("POST", "fail", { method: "GET", path: `/api/attachments/${hash}`, status: 500, count: 100 });
    }
    const image = await app.run<{ url: string; width: number; height: number }>(
      `const url = await ${MANAGER}.acquire(args[0]);
       const img = new Image();
       await new Promise((ok, fail) => { img.onload = ok; img.onerror = () => fail(new Error("the image did not load")); img.src = url; });
       ${MANAGER}.release(args[0]);
       return { url, width: img.naturalWidth, height: img.naturalHeight };`,
      [pngHash],
    );
    expect(image).toEqual({ url: expect.stringMatching(/^blob:hollyvane:/), width: 3, height: 2 });
    expect(await app.run(`return await ${MANAGER}.acquire(args[0]);`, [bigHash])).toMatch(/^blob:hollyvane:/);
    expect(await app.run<number>(`return ${MANAGER}.pendingCount();`)).toBe(0);
  });

  it("resumes an upload cut off by closing the app at the next start, from the offset the service holds", async () => {
    const { account, token } = await pairedApp("resume");
    const bytes = pattern(20 * MiB, 3);
    const hash = sha256(bytes);
    // Every chunk keeps its first 3 MiB, then the connection drops.
    await rig.service.control("POST", "cut-upload", { account, after: 3 * MiB, count: 1000 });
    await addFiles(app!, [{ name: "cut.bin", size: bytes.length, seed: 3 }]);
    await until("part of the file on the service", async () => ((await held(account, hash))?.received ?? 0) >= 3 * MiB);
    await app!.close();
    app = null;

    const partial = (await settledHeld(account, hash))!;
    expect(partial.stored).toBe(false);
    expect(partial.received).toBeGreaterThanOrEqual(3 * MiB);
    expect(partial.received).toBeLessThan(bytes.length);
    const dir = filesDir(account);
    expect(existsSync(join(dir, `${hash}.pending`))).toBe(true);
    expect(readFileSync(join(dir, hash)).equals(bytes)).toBe(true);

    // The network is whole again; the next start's first chunk is held so its offset shows.
    await rig.service.control("POST", "clear");
    await rig.service.control("POST", "delay", { method: "PUT", path: `/api/attachments/${hash}`, ms: 1500, count: 1 });
    app = await computer!.launch();
    await ready(app);
    const resumed = await app.waitFor<{ sent: number }>(
      `(() => { const p = ${MANAGER}.upload(${JSON.stringify(hash)}); return p && p.state === "uploading" && p.sent > 0 && p; })()`,
    );
    expect(resumed.sent).toBe(partial.received);

    await until("stored", async () => (await held(account, hash))?.stored);
    await until("the pending marker to go", () => !existsSync(join(dir, `${hash}.pending`)));
    expect((await download(token, hash)).equals(bytes)).toBe(true);
  });

  it("uploads its own copies again after the service was restored without them", async () => {
    const { account, token } = await pairedApp("restore");
    const bytes = pattern(9 * MiB + 1, 4);
    const hash = sha256(bytes);
    await addFiles(app!, [{ name: "kept.bin", size: bytes.length, seed: 4 }]);
    await until("stored", async () => (await held(account, hash))?.stored);
    await until("the pending marker to go", () => !existsSync(join(filesDir(account), `${hash}.pending`)));

    await rig.service.control("POST", "restore", { account, to: "empty" });
    expect(await held(account, hash)).toBeUndefined();
    // The app learns of the new epoch when its socket reconnects, and sends everything again.
    await until("stored again", async () => (await held(account, hash))?.stored, 60_000);
    expect((await download(token, hash)).equals(bytes)).toBe(true);
    await until("the pending marker to go", () => !existsSync(join(filesDir(account), `${hash}.pending`)));
    expect(await pagePending(app!, hash)).toBe(false);
  });
});
