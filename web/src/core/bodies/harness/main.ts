// A bare page for the browser tests: signs in with the session cookie the
// test set, opens a replica with its note bodies and attachments over the
// browser stores, runs live sync, and offers a few calls to the test.
import { v4 as uuidv4 } from "uuid";
import { apiConfig } from "../../api/config";
import { apiRequest } from "../../api/request";
import { readMe } from "../../api/service";
import { RecordEngine } from "../../data/engine";
import { openAttachmentStore, openCellStore, openDocStore } from "../../stores/open";
import * as Y from "yjs";
import { liveSync } from "../../sync/live";
import { syncClient } from "../../sync/client";
import { syncTransport } from "../../sync/transport";
import { watchRestores } from "../../sync/restores";
import type { StorageLocation } from "../../storage/names";
import { openAttachments, startAttachments } from "../../attachments/open";
import { BODY_TEXT } from "../docSync";
import { openBodies, startBodies } from "../open";
import { benchFunctions } from "./bench";
import { errorText } from "../../../lib/errorText";

const status = document.getElementById("status")!;

async function start(): Promise<void> {
  const me = readMe(await apiRequest("GET", "/me"));
  if (!me.user) throw new Error("not signed in");
  const location: StorageLocation = { account: me.user.id, dbs: "scoped" };
  const engine = await RecordEngine.open(openCellStore(location), syncTransport(), uuidv4());
  await syncClient(engine).setSession(me.user.id);
  if (new URLSearchParams(window.location.search).has("bench")) {
    // Benchmark mode: nothing else runs that could upload or sync meanwhile.
    (window as unknown as { bench: unknown }).bench = benchFunctions(engine);
    status.textContent = "Ready";
    return;
  }
  const [bodies, attachments] = await Promise.all([openBodies(engine, location), openAttachments(engine, location)]);
  startBodies(engine, bodies);
  startAttachments(attachments);
  watchRestores(engine, bodies, attachments);
  liveSync(engine, apiConfig, bodies, attachments);
  const files = openAttachmentStore(location);
  const docs = openDocStore(location);

  const harness = {
    account: me.user.id,
    createNote: (id: string, title: string) => engine.set("note", id, { title, created_at: engine.now(), deleted_at: null }),
    /** Inserts at `at`, or at the end for -1. */
    insert: async (id: string, at: number, text: string) => {
      const body = (await bodies.doc(id)).getText(BODY_TEXT);
      body.insert(at < 0 ? body.length : at, text);
    },
    text: async (id: string) => (await bodies.doc(id)).getText(BODY_TEXT).toString(),
    /** The body as this browser's store holds it. */
    storedText: async (id: string) => {
      const state = await docs.getState(id);
      if (!state) return null;
      const doc = new Y.Doc();
      Y.applyUpdate(doc, state);
      return doc.getText(BODY_TEXT).toString();
    },
    pending: () => ({
      cells: engine.pendingCount(),
      bodies: bodies.pendingCount(),
      uploads: attachments.pendingCount(),
      bodyError: bodies.lastError,
      saveError: bodies.saveError,
    }),
    addFile: (bytes: number[], name: string, type: string) =>
      attachments.addFiles([new File([new Uint8Array(bytes)], name, { type })]),
    stored: (hash: string) => engine.get("attachment", hash)?.fields.stored ?? null,
    localFile: async (hash: string) => (await files.stat(hash)) ?? null,
    /** Shows the attachment in an image; resolves with its address. */
    show: async (hash: string) => {
      const url = await attachments.acquire(hash);
      if (url === null) return null;
      const img = document.createElement("img");
      img.id = `img-${hash}`;
      img.src = url;
      document.getElementById("images")!.append(img);
      return url;
    },
  };
  (window as unknown as { harness: typeof harness }).harness = harness;
  status.textContent = "Ready";
}

start().catch((error: unknown) => {
  status.textContent = `Failed: ${errorText(error)}`;
});
