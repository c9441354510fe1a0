// `scripts/bench.d/desktop-attachments.sh`: a 256 MiB attachment in the
// desktop executable under Xvfb, added through the app's own attachment
// manager: hash (the platform digest), local store (chunked writes through
// the bridge into the native file store) and upload to the stand-in (reads
// back through the bridge, PUTs of 8 MiB). To show where the time goes it
// then times each step alone on one more file: reading the page's File,
// the digest, bridge writes and reads, the page's PUTs, and the stand-in
// taking the same bytes from Node. Figures, not pass or fail.
import { createHash, randomBytes } from "node:crypto";
import { existsSync, statSync } from "node:fs";
import { availableParallelism, loadavg } from "node:os";
import { join } from "node:path";
import { BINARY, Computer, bootState } from "../desktop-tests/app";
import type { Session } from "../desktop-tests/webdriver";
import { startService, type ServiceProcess } from "../src/test/standIn";
import { tempDir } from "../src/test/tempDir";

const MiB = 1024 * 1024;
const SIZE_MIB = 256;
const RUNS = 3;
const CHUNK = 8 * MiB;

let detachedRuns = 0;

const MANAGER = "window.__HOLLYVANE_AUTOMATION__.attachments";

/** In the page: `parts`, `mib` pieces of one random mebibyte, each made distinct by its index. */
const RANDOM_PARTS = `
const piece = new Uint8Array(1024 * 1024);
for (let i = 0; i < piece.length; i += 65536) crypto.getRandomValues(piece.subarray(i, i + 65536));
const parts = [];
for (let i = 0; i < mib; i++) {
  const copy = piece.slice();
  new DataView(copy.buffer).setUint32(0, i);
  parts.push(copy);
}`;

interface Figures {
  hash: string;
  hashMs: number;
  storeMs: number;
  uploadMs: number;
  /** Of the upload: reading chunks through the bridge, and PUTting them. */
  readMs: number;
  putMs: number;
  error: string | null;
}

/**
 * In the page: builds a file of `mib` MiB (one random MiB, each copy made
 * unique), adds it through the attachment manager and times its phases from
 * the manager's own notifications: the notice reaching full progress ends the
 * hash, `addFiles` returning ends the local store, and the upload item leaving
 * the queue ends the upload. The file store's reads and the transport's PUTs
 * are timed in place, to split the upload.
 */
const IN_PAGE = `
const [mib] = args;
const manager = ${MANAGER};
${RANDOM_PARTS}
const file = new File(parts, "bench.bin", { type: "application/octet-stream" });
const name = file.name;

const spent = { read: 0, put: 0 };
const timed = (owner, method, key) => {
  const original = owner[method];
  owner[method] = async (...a) => {
    const at = performance.now();
    try { return await original.apply(owner, a); } finally { spent[key] += performance.now() - at; }
  };
  return () => { delete owner[method]; if (owner[method] !== original) owner[method] = original; };
};
const transport = manager.queue.transport;
const untime = [timed(manager.files, "read", "read"), timed(transport, "put", "put")];

let hashedAt = null;
let hash = null;
let seen = false;
let uploadedAt = null;
let failure = null;
let finish;
const uploaded = new Promise((ok) => { finish = ok; });
const stop = manager.subscribe(() => {
  const notice = manager.notices.find((n) => n.name === name);
  if (hashedAt === null && notice && notice.progress === 1) hashedAt = performance.now();
  if (hash === null) return;
  const item = manager.upload(hash);
  if (item) {
    seen = true;
    if (item.state === "failed" || item.state === "waiting") { failure = item.state + ": " + item.error; finish(); }
  } else if (seen && uploadedAt === null) {
    uploadedAt = performance.now();
    finish();
  }
});
const start = performance.now();
const refs = await manager.addFiles([file]);
const storedAt = performance.now();
const match = /attachment:([0-9a-f]{64})/.exec(refs[0] ?? "");
if (!match) { stop(); throw new Error("the file was not added: " + JSON.stringify(manager.notices)); }
hash = match[1];
// The queue may have taken the item before the hash was known here.
if (manager.upload(hash)) seen = true;
await Promise.race([uploaded, new Promise((ok) => setTimeout(ok, 600000))]);
stop();
for (const f of untime) f();
if (uploadedAt === null && failure === null) failure = "no upload within 10 minutes";
return {
  hash,
  hashMs: (hashedAt ?? storedAt) - start,
  storeMs: storedAt - (hashedAt ?? storedAt),
  uploadMs: (uploadedAt ?? performance.now()) - storedAt,
  readMs: spent.read,
  putMs: spent.put,
  error: failure,
};`;

interface Steps {
  readFileMs: number;
  digestMs: number;
  bridgeWriteMs: number;
  bridgeReadMs: number;
  pagePutMs: number;
}

/** In the page: each step of the phases alone, on one more file of the same size. */
const STEPS_IN_PAGE = `
const [mib, chunk, base, token, account] = args;
${RANDOM_PARTS}
const file = new File(parts, "steps.bin");
const out = {};
let at = performance.now();
const bytes = new Uint8Array(await file.arrayBuffer());
out.readFileMs = performance.now() - at;
at = performance.now();
const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
out.digestMs = performance.now() - at;
const hash = [...digest].map((b) => b.toString(16).padStart(2, "0")).join("");
const size = String(bytes.length);
at = performance.now();
for (let offset = 0; offset < bytes.length; offset += chunk) {
  await invoke("files_put", bytes.subarray(offset, offset + chunk), { headers: {
    "x-hollyvane-hash": hash, "x-hollyvane-offset": String(offset), "x-hollyvane-size": size, "x-hollyvane-pending": "0" } });
}
out.bridgeWriteMs = performance.now() - at;
at = performance.now();
for (let offset = 0; offset < bytes.length; offset += chunk) {
  await invoke("files_get", { hash, offset, length: chunk });
}
out.bridgeReadMs = performance.now() - at;
await invoke("files_delete", { hash });
at = performance.now();
for (let offset = 0; offset < bytes.length; offset += chunk) {
  const response = await fetch(base + "/api/attachments/" + hash + "?offset=" + offset + "&size=" + size, {
    method: "PUT",
    headers: { Authorization: "Bearer " + token, "X-Hollyvane-Client": "desktop/0.6.0", "X-Hollyvane-Account": account,
      "Content-Type": "application/octet-stream" },
    body: bytes.subarray(offset, offset + chunk),
  });
  if (!response.ok) throw new Error("the stand-in refused a chunk: " + response.status);
}
out.pagePutMs = performance.now() - at;
return out;`;

const median = (xs: number[]): number => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]!;
const rate = (ms: number): string => `${(SIZE_MIB / (ms / 1000)).toFixed(0)} MiB/s`;
const once = (label: string, ms: number): string => `${label} ${ms.toFixed(0)} ms (${rate(ms)})`;
const phase = (label: string, runs: number[]): string =>
  `${label} ${median(runs).toFixed(0)} ms (${rate(median(runs))}; runs ${runs.map((r) => r.toFixed(0)).join(", ")})`;

async function held(service: ServiceProcess, account: string, hash: string): Promise<{ size: number; stored: boolean } | undefined> {
  const { attachments } = await service.control<{ attachments: { hash: string; size: number; stored: boolean }[] }>(
    "GET",
    `attachments?account=${account}`,
  );
  return attachments.find((a) => a.hash === hash);
}

/** The stand-in taking a file of the same size from Node in 8 MiB PUTs: its own share of the upload. */
async function standInAlone(service: ServiceProcess, token: string, account: string): Promise<number> {
  const bytes = randomBytes(SIZE_MIB * MiB);
  const hash = createHash("sha256").update(bytes).digest("hex");
  const headers = {
    Authorization: `Bearer ${token}`,
    "X-Hollyvane-Client": "desktop/0.6.0",
    "X-Hollyvane-Account": account,
    "Content-Type": "application/octet-stream",
  };
  const start = performance.now();
  for (let offset = 0; offset < bytes.length; offset += CHUNK) {
    const chunk = bytes.subarray(offset, Math.min(bytes.length, offset + CHUNK));
    const response = await fetch(`${service.origin}/api/attachments/${hash}?offset=${offset}&size=${bytes.length}`, {
      method: "PUT",
      headers,
      body: chunk,
    });
    if (!response.ok) throw new Error(`the stand-in refused a chunk: ${response.status} ${await response.text()}`);
  }
  return performance.now() - start;
}

/**
 * Runs an async function body in the page without holding a WebDriver
 * request open for it: on a loaded machine a run takes longer than the
 * request may wait. The body starts in a task of its own (its synchronous
 * start, building the file, would otherwise hold the starting request), and
 * the page keeps the outcome under the run's own token, read once a second.
 * A request that outlasts a busy page is still carried out by the driver
 * later, so a timed-out one is waited out by the polls that follow.
 */
async function runDetached<T>(app: Session, body: string, args: unknown[], timeoutMs: number): Promise<T> {
  const token = `${process.pid}-${++detachedRuns}`;
  const until = Date.now() + timeoutMs;
  const patiently = async <R>(request: () => Promise<R>): Promise<R | null> => {
    try {
      return await request();
    } catch (error) {
      if (!(error instanceof Error && error.name === "TimeoutError") || Date.now() > until) throw error;
      return null;
    }
  };
  await patiently(() =>
    app.execute(
      `const args = Array.prototype.slice.call(arguments, 1);
       const token = arguments[0];
       const invoke = (...a) => window.__HOLLYVANE__.invoke(...a);
       window.benchOutcome = { token };
       setTimeout(() => (async () => {\n${body}\n})().then(
         (ok) => { window.benchOutcome = { token, ok: ok === undefined ? null : ok }; },
         (err) => { window.benchOutcome = { token, err: typeof err === "string" ? err : String((err && err.message) || err) }; }), 0);
       return null;`,
      [token, ...args],
    ),
  );
  for (;;) {
    const outcome = await patiently(() => app.execute<{ token?: string; ok?: T; err?: string } | null>("return window.benchOutcome;"));
    if (outcome?.token === token) {
      if (outcome.err !== undefined) throw new Error(outcome.err);
      if ("ok" in outcome) return outcome.ok as T;
    }
    if (Date.now() > until) throw new Error(`the page's run took over ${timeoutMs / 60_000} minutes`);
    await new Promise((ok) => setTimeout(ok, 1000));
  }
}

/** A computer whose app opens straight into the account (no pairing screen). */
async function readyComputer(service: ServiceProcess, account: { id: string; email: string; epoch: string }, token: string): Promise<{ computer: Computer; app: Session }> {
  const computer = await Computer.start();
  const setup = await computer.launch();
  try {
    await bootState(setup, "pair");
    await setup.run(
      `await invoke('account_open', { accountId: args[0] });
       await invoke('store_set_meta', { key: 'account_id', value: args[0] });
       await invoke('store_set_meta', { key: 'epoch', value: args[1] });
       await invoke('config_set', { serverUrl: args[2], token: args[3], accountId: args[0], accountEmail: args[4] });`,
      [account.id, account.epoch, service.origin, token, account.email],
    );
  } finally {
    await setup.close();
  }
  const app = await computer.launch();
  await bootState(app, "ready", 60_000);
  await app.waitFor(`!!(window.__HOLLYVANE_AUTOMATION__ && ${MANAGER})`, 60_000);
  return { computer, app };
}

async function main(): Promise<void> {
  console.log(`Desktop attachments (machine load ${loadavg()[0]!.toFixed(1)} on ${availableParallelism()} cores):`);
  if (!existsSync(BINARY)) throw new Error(`${BINARY} is not built`);
  const temp = tempDir("bench");
  const dir = temp.path;
  // The stand-in keeps attachment bytes in files beside its database, as a deployed service would.
  const service = await startService({ data: join(dir, "service.sqlite") });
  let computer: Computer | null = null;
  let app: Session | null = null;
  try {
    const account = await service.control<{ id: string; email: string; epoch: string }>("POST", "account", {
      email: `desktop-bench-${process.pid}@bench.localhost`,
    });
    const { token } = await service.control<{ token: string }>("POST", "device", { account: account.id, name: "Bench" });
    ({ computer, app } = await readyComputer(service, account, token));

    const runs: Figures[] = [];
    for (let i = 0; i < RUNS; i++) {
      // The page waits up to ten minutes for the upload, after the hash and the local store.
      const figures = await runDetached<Figures>(app, IN_PAGE, [SIZE_MIB], 15 * 60_000);
      if (figures.error) throw new Error(`run ${i + 1} failed: ${figures.error}`);
      const local = statSync(join(computer.dataDir, "accounts", account.id, "files", figures.hash));
      const onService = await held(service, account.id, figures.hash);
      if (local.size !== SIZE_MIB * MiB || !onService?.stored) {
        throw new Error(`run ${i + 1}: the file is not where it should be (local ${local.size} bytes, service ${JSON.stringify(onService)})`);
      }
      runs.push(figures);
    }
    const total = runs.map((r) => r.hashMs + r.storeMs + r.uploadMs);
    console.log(`  ${SIZE_MIB} MiB attachment in the desktop web view, median of ${RUNS} (each a new file):`);
    console.log(`    ${phase("hash (platform digest)", runs.map((r) => r.hashMs))}`);
    console.log(`    ${phase("local store (bridge to the native file store)", runs.map((r) => r.storeMs))}`);
    console.log(`    ${phase("upload to the stand-in", runs.map((r) => r.uploadMs))}`);
    console.log(`      of which ${phase("bridge reads", runs.map((r) => r.readMs))}, ${phase("PUTs", runs.map((r) => r.putMs))}`);
    console.log(`    ${phase("all three", total)}`);
    const steps = await runDetached<Steps>(app, STEPS_IN_PAGE, [SIZE_MIB, CHUNK, service.origin, token, account.id], 15 * 60_000);
    const alone = await standInAlone(service, token, account.id);
    console.log(`  where the time goes (each step alone on one more ${SIZE_MIB} MiB file):`);
    console.log(`    hash = ${once("reading the page's File into memory", steps.readFileMs)} + ${once("the digest of the bytes in memory", steps.digestMs)}`);
    console.log(`    local store = reading the File in 8 MiB slices + ${once("bridge writes from memory (files_put, with the shell's hash check)", steps.bridgeWriteMs)}`);
    console.log(`    upload = ${once("bridge reads (files_get)", steps.bridgeReadMs)} + ${once("the page's PUTs to the stand-in", steps.pagePutMs)}`);
    console.log(`    for comparison, ${once("the stand-in taking the bytes from Node", alone)}`);
  } finally {
    await app?.close();
    await computer?.stop();
    await service.close();
    temp.remove();
  }
}

await main();
