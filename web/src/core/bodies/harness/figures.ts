// Benchmark cases shared by Node and the harness page. Each returns
// figures; nothing here is a test.
import * as Y from "yjs";
import { seededRandom } from "../../../lib/random";
import type { DocStore } from "../../data/store";
import { BODY_TEXT, DocSync, type DocTransport } from "../docSync";

const never: DocTransport = { syncDoc: () => new Promise(() => undefined) };

/**
 * A body of about `bytes` characters with a long edit history: written in
 * many small insertions at scattered places, with deletions between them.
 */
export function longHistoryState(bytes: number, seed = 7): { state: Uint8Array; edits: number; text: string } {
  const random = seededRandom(seed).random;
  const doc = new Y.Doc();
  const text = doc.getText(BODY_TEXT);
  const words = ["calm ", "notes ", "tasks ", "plan ", "today ", "- [ ] ", "## Week\n", "line\n", "Hollyvane "];
  let edits = 0;
  while (text.length < bytes) {
    const at = Math.floor(random() * (text.length + 1));
    let chunk = "";
    while (chunk.length < 40) chunk += words[Math.floor(random() * words.length)]!;
    text.insert(at, chunk);
    edits++;
    if (edits % 4 === 0 && text.length > 100) {
      text.delete(Math.floor(random() * (text.length - 10)), 1 + Math.floor(random() * 8));
      edits++;
    }
  }
  return { state: Y.encodeStateAsUpdate(doc), edits, text: text.toString() };
}

/** Stores the body (not timed), then times opening the bodies and making the text ready. */
export async function timeOpenBody(store: DocStore, id: string, bytes: number): Promise<{ ms: number; stateBytes: number; edits: number; chars: number }> {
  const { state, edits, text } = longHistoryState(bytes);
  await store.put({ id, text, rev: 1, serverSv: null, dirty: false }, state);
  const start = performance.now();
  const bodies = await DocSync.open(store, never);
  const doc = await bodies.doc(id);
  const chars = doc.getText(BODY_TEXT).toString().length;
  const ms = performance.now() - start;
  bodies.stop();
  return { ms, stateBytes: state.length, edits, chars };
}
