// `scripts/bench.d/bodies.sh`: figures of note bodies and attachments.
// Opening a long-edited 1 MB body (Node over fake-indexeddb, and Chromium
// over IndexedDB), the bytes and time of a sync pass after 1000 keystrokes
// against the stand-in, and a 256 MiB attachment's hash, local store and
// upload in Chromium. Figures, not pass or fail.
import "fake-indexeddb/auto";
import { availableParallelism, loadavg } from "node:os";
import { join } from "node:path";
import * as Y from "yjs";
import { launchChromium } from "../browser-tests/chromium";
import { signIn } from "../browser-tests/signIn";
import type { RequestFn } from "../src/core/api/request";
import { BODY_TEXT, DocSync } from "../src/core/bodies/docSync";
import { timeOpenBody } from "../src/core/bodies/harness/figures";
import { buildHarness, startHarnessService } from "../src/core/bodies/harness/standIn";
import { MemoryDocStore } from "../src/core/bodies/testing";
import { bodyTransport } from "../src/core/bodies/transport";
import { BrowserDocStore } from "../src/core/stores/browserDocStore";
import { seededRandom } from "../src/lib/random";
import { deviceEngine, startStandIn } from "../src/test/sync/standIn";
import { tempDir } from "../src/test/tempDir";

const MB = 1_000_000;
const fmt = (ms: number): string => `${ms.toFixed(ms < 10 ? 2 : 0)} ms`;
const size = (bytes: number): string =>
  bytes < 10_000 ? `${bytes} B` : bytes < 10 * MB ? `${(bytes / 1000).toFixed(1)} kB` : `${(bytes / MB).toFixed(1)} MB`;

async function openInNode(): Promise<void> {
  const open = await timeOpenBody(new BrowserDocStore("hollyvane-bench-docs"), "bench-note", MB);
  console.log(
    `  open a ${size(open.chars)} body with ${open.edits} edits in its history (state ${size(open.stateBytes)}), text ready: ${fmt(open.ms)}`,
  );
}

/** One pass after 1000 keystrokes, typed in a row or scattered over the body. */
async function syncPass(): Promise<void> {
  const service = await startStandIn();
  try {
    for (const kind of ["typed in a row", "scattered"] as const) {
      const account = await service.account("bench");
      const device = await deviceEngine(account);
      let sent = 0;
      let received = 0;
      const request: RequestFn = async (method, path, body, headers) => {
        sent += JSON.stringify(body ?? null).length;
        const reply = await device.request(method, path, body, headers);
        received += JSON.stringify(reply).length;
        return reply;
      };
      const bodies = await DocSync.open(new MemoryDocStore(), bodyTransport(device.engine, request), { debounceMs: 1e9 });
      const doc = await bodies.doc("bench-note");
      const text = doc.getText(BODY_TEXT);
      text.insert(0, "A note of some length.\n".repeat(2000));
      await bodies.sync("bench-note");
      const random = seededRandom(11).random;
      let cursor = Math.floor(text.length / 2);
      for (let i = 0; i < 1000; i++) {
        const at = kind === "scattered" ? Math.floor(random() * text.length) : cursor++;
        text.insert(at, "abcdefghij"[i % 10]!);
      }
      sent = 0;
      received = 0;
      const update = Y.encodeStateAsUpdate(doc, Y.encodeStateVector(new Y.Doc())).length;
      const start = performance.now();
      await bodies.sync("bench-note");
      const ms = performance.now() - start;
      console.log(
        `  sync pass after 1000 keystrokes ${kind} into a ${size(text.length)} body: ${fmt(ms)}, request ${size(sent)}, reply ${size(received)} (the whole state would be ${size(update)})`,
      );
      bodies.stop();
      device.client.detach();
    }
  } finally {
    await service.close();
  }
}

async function chromium(): Promise<void> {
  await buildHarness();
  const temp = tempDir("bench");
  const dir = temp.path;
  const service = await startHarnessService(join(dir, "service.sqlite"));
  // A profile on disk, as a person's browser has. An incognito context keeps
  // every blob in memory (the 256 MiB file and IndexedDB's copy of it) within
  // Chromium's limits for blobs it cannot page out, and a read of one it gave
  // up fails with "The requested file could not be read".
  const chromium = await launchChromium();
  try {
    const { id: account } = (await service.control("POST", "account", { email: `bench-${Date.now()}@test.localhost` })) as { id: string };
    const context = chromium.browser;
    await signIn(context, service, account);
    const page = await context.newPage();
    await page.goto(`${service.origin}/?bench`);
    await page.waitForFunction(() => document.getElementById("status")?.textContent !== "Starting…");
    type Bench = {
      openBody(bytes: number): Promise<{ ms: number; stateBytes: number; edits: number; chars: number }>;
      attachment(mib: number): Promise<{ bytes: number; hashMs: number; storeMs: number; uploadMs: number; retries: string[]; error: string | null }>;
    };
    const open = await page.evaluate((n) => (window as unknown as { bench: Bench }).bench.openBody(n), MB);
    console.log(`  open a ${size(open.chars)} body with ${open.edits} edits in its history, text ready: ${fmt(open.ms)}`);
    const mib = 256;
    const a = await page.evaluate((n) => (window as unknown as { bench: Bench }).bench.attachment(n), mib);
    const rate = (ms: number) => `${(mib / (ms / 1000)).toFixed(0)} MiB/s`;
    const total = a.hashMs + a.storeMs + a.uploadMs;
    console.log(`  ${mib} MiB attachment: hash ${fmt(a.hashMs)} (${rate(a.hashMs)}), local store ${fmt(a.storeMs)} (${rate(a.storeMs)}), upload to the stand-in ${fmt(a.uploadMs)} (${rate(a.uploadMs)})${a.error ? `, failed: ${a.error}` : ""}`);
    console.log(`    all three: ${fmt(total)} (${rate(total)})`);
    for (const retry of a.retries) console.log(`    the upload waited and went on after: ${retry}`);
  } finally {
    await chromium.close();
    await service.close();
    temp.remove();
  }
}

console.log(`Note bodies and attachments (machine load ${loadavg()[0]!.toFixed(1)} on ${availableParallelism()} cores)`);
console.log("Node, fake-indexeddb:");
await openInNode();
console.log("Node against the stand-in:");
await syncPass();
console.log("Headless Chromium, IndexedDB, against the stand-in:");
try {
  await chromium();
} catch (error) {
  // The other figures still print; the bench ends with an error.
  console.error(`  Chromium figures failed: ${error instanceof Error ? (error.stack ?? error.message) : String(error)}`);
  process.exitCode = 1;
}
console.log("Desktop: see the desktop-attachments figures.");
