// `scripts/bench.d/notes.sh`: figures of the notes model and the note
// editor. Node: building the notes snapshot over 10000 notes, and getting it
// again after one note's body revision moved on (the patch typing causes).
// Chromium: opening a 1 MB note with a long history, a table, 200 links and
// 50 task chips in the editor, and 500 keystrokes in it. Figures, not pass
// or fail.
import { availableParallelism, loadavg } from "node:os";
import type { RecordWrite } from "../src/core/data/record";
import { notesData } from "../src/features/notes/model/data";
import { openTestEngine } from "../src/features/tasks/testing/engine";
import { launchBrowser } from "../browser-tests/chromium";
import { signIn } from "../browser-tests/signIn";
import { buildEditorPage, startEditorService } from "../src/features/notes/harness/standIn";
import { seededRandom } from "../src/lib/random";

const fmt = (ms: number): string => `${ms.toFixed(ms < 10 ? 2 : 0)} ms`;
const median = (values: number[]): number => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
const quantile = (values: number[], q: number): number => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]!;
};

async function model(): Promise<void> {
  const engine = await openTestEngine({ hooks: false });
  const rnd = seededRandom(19);
  const writes: RecordWrite[] = [];
  for (let f = 0; f < 300; f++) {
    writes.push({ type: "folder", id: `f${f}`, fields: { name: `Folder ${f}`, parent_id: f < 30 ? null : `f${rnd.int(0, f - 1)}`, order: f % 3 ? `V${f}` : "", created_at: f, deleted_at: null } });
  }
  for (let n = 0; n < 10_000; n++) {
    writes.push({
      type: "note",
      id: `n${n}`,
      fields: { title: `Note ${rnd.int(0, 4000)}`, folder_id: n % 5 ? `f${rnd.int(0, 299)}` : null, order: n % 4 ? `V${n}` : "", aliases: n % 7 ? [] : [`Alias ${n}`], created_at: n, deleted_at: null, body_rev: 1 },
    });
  }
  await engine.setMany(writes);
  const snapshots: number[] = [];
  const patches: number[] = [];
  for (let round = 0; round < 7; round++) {
    // A title change rebuilds the whole snapshot.
    await engine.set("note", "n0", { title: `Renamed ${round}` });
    let start = performance.now();
    notesData(engine);
    snapshots.push(performance.now() - start);
    await engine.set("note", `n${rnd.int(0, 9999)}`, { body_rev: 2 + round });
    start = performance.now();
    notesData(engine);
    patches.push(performance.now() - start);
  }
  console.log(`notes model, 10000 notes: snapshot ${fmt(median(snapshots))}, after a body change ${fmt(median(patches))}`);
}

interface Bench {
  openNote(bytes: number): Promise<{ ms: number; docMs: number; chars: number; edits: number }>;
  startTyping(): void;
}

async function editor(): Promise<void> {
  await buildEditorPage();
  const service = await startEditorService();
  const browser = await launchBrowser();
  try {
    const { id } = (await service.control("POST", "account", { email: `bench-${Date.now()}@test.localhost` })) as { id: string };
    const context = await browser.newContext({ viewport: { width: 1200, height: 900 } });
    await signIn(context, service, id);
    const page = await context.newPage();
    await page.goto(`${service.origin}/?bench`);
    await page.waitForFunction(() => document.getElementById("status")?.textContent !== "Starting…");
    const open = await page.evaluate((n) => (window as unknown as { bench: Bench }).bench.openNote(n), 1_000_000);
    console.log(`note editor, 1 MB note: open ${fmt(open.ms)}  (goal ≤ 500 ms)`);
    console.log(`  ${open.chars} characters, ${open.edits} edits in its history; the document ready after ${fmt(open.docMs)}, the editor painted ${fmt(open.ms - open.docMs)} later`);
    await page.evaluate(() => (window as unknown as { bench: Bench }).bench.startTyping());
    const letters = "the quick brown fox jumps over the lazy dog ";
    for (let i = 0; i < 500; i++) await page.keyboard.press(letters[i % letters.length] === " " ? "Space" : letters[i % letters.length]!);
    const samples = await page.evaluate(() => (window as unknown as { typingSamples: number[] }).typingSamples);
    const updates = await page.evaluate(() => (window as unknown as { updateSamples: number[] }).updateSamples);
    console.log(`note editor, 1 MB note: keystroke p50 ${fmt(quantile(samples, 0.5))}, p99 ${fmt(quantile(samples, 0.99))}  (goal p99 ≤ 16 ms)`);
    console.log(`  ${samples.length} keystrokes; of which the editor's update alone p50 ${fmt(quantile(updates, 0.5))}, p99 ${fmt(quantile(updates, 0.99))}`);
  } finally {
    await browser.close();
    await service.close();
  }
}

console.log(`Notes (machine load ${loadavg()[0]!.toFixed(1)} on ${availableParallelism()} cores)`);
await model();
try {
  await editor();
} catch (error) {
  // The other figures still print; the bench ends with an error.
  console.error(`  note editor figures failed: ${error instanceof Error ? (error.stack ?? error.message) : String(error)}`);
  process.exitCode = 1;
}
