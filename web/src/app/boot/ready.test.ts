// The ready state's start and stop over real note bodies and attachments.
// React runs every effect twice in development, so a start, a stop and a
// second start must leave everything working.
import { afterEach, describe, expect, it, vi } from "vitest";
import { AttachmentManager } from "../../core/attachments/manager";
import { FakeUploadService, MemoryFileStore, fileOf } from "../../core/attachments/testing";
import { BODY_TEXT, DocSync } from "../../core/bodies/docSync";
import { FakeBodyService, MemoryDocStore } from "../../core/bodies/testing";
import { RecordEngine, offlineTransport } from "../../core/data/engine";
import { DEVICE, MemoryStore } from "../../core/data/testSupport";
import type { SocketLike } from "../../core/sync/live";
import { syncClient } from "../../core/sync/client";
import { startReady, type ReadyEnvironment } from "./ready";
import type { ReadyState } from "./states";

const stops: (() => void)[] = [];
afterEach(() => {
  for (const stop of stops.splice(0)) stop();
});

/** A socket that never connects. */
const quietSocket = (): SocketLike => ({ onopen: null, onclose: null, onerror: null, onmessage: null, send: () => undefined, close: () => undefined });
const env: ReadyEnvironment = { live: { openSocket: quietSocket, window: null, document: null, pageUrl: "http://localhost/" }, pathname: "/" };
const hooks = { setState: () => undefined, onMoved: () => undefined };

async function opened() {
  const store = new MemoryStore([], { account_id: "acc-1", epoch: "e1" });
  const engine = await RecordEngine.open(store, offlineTransport, DEVICE);
  const bodyService = new FakeBodyService();
  const uploads = new FakeUploadService();
  const bodies = await DocSync.open(new MemoryDocStore(), bodyService.transport, { debounceMs: 20 });
  const attachments = new AttachmentManager(engine, new MemoryFileStore(), {
    desktop: false,
    transport: uploads.transport,
    download: async () => new Blob([]),
    remoteUrl: (hash) => `/api/attachments/${hash}`,
  });
  const ready: ReadyState = {
    state: "ready",
    me: { user: { id: "acc-1", email: "ada@example.com" } } as ReadyState["me"],
    engine,
    bodies,
    attachments,
    desktop: null,
    location: { account: "acc-1", dbs: "scoped" },
  };
  stops.push(() => syncClient(engine).detach());
  return { ready, store, engine, bodies, attachments, bodyService, uploads };
}

function start(ready: ReadyState): () => void {
  const stop = startReady(ready, null, hooks, env);
  stops.push(stop);
  return stop;
}

const noteCells = (id: string, bodyRev: number) =>
  Object.entries({ title: id, deleted_at: null, body_rev: bodyRev }).map(([f, v]) => ({
    t: "note",
    id,
    f,
    v,
    h: `001900000000000:00000:${DEVICE}`,
    dirty: 0 as const,
  }));

describe("the ready state's start and stop", () => {
  it("leave bodies syncing, records followed and uploads running after a start, a stop and a second start", async () => {
    const { ready, store, engine, bodies, attachments, bodyService, uploads } = await opened();
    const first = start(ready);
    first();
    first();
    start(ready);

    const doc = await bodies.doc("n1");
    await vi.waitFor(() => expect(bodyService.requests).toHaveLength(1));
    doc.getText(BODY_TEXT).insert(0, "typed after the restart");
    await vi.waitFor(() => expect(bodyService.text("n1")).toBe("typed after the restart"));

    bodyService.edit("n2", (text) => text.insert(0, "from another device"));
    engine.applyCells(noteCells("n2", 1));
    engine.notify(false);
    await vi.waitFor(() => expect(bodies.text("n2")).toBe("from another device"));

    const { file, hash } = fileOf("attached after the restart", "a.txt");
    await attachments.addFiles([file]);
    await vi.waitFor(() => expect(uploads.stored.has(hash)).toBe(true));

    await engine.set("task", "t1", { title: "Still saved" });
    expect(store.cell("task", "t1", "title")?.v).toBe("Still saved");
  });

  it("keep edits and files waiting while stopped, and send them once started again", async () => {
    const { ready, bodies, attachments, bodyService, uploads } = await opened();
    const stop = start(ready);
    const doc = await bodies.doc("n1");
    await vi.waitFor(() => expect(bodyService.requests).toHaveLength(1));
    stop();

    doc.getText(BODY_TEXT).insert(0, "typed while stopped");
    const { file, hash } = fileOf("added while stopped", "b.txt");
    await attachments.addFiles([file]);
    await new Promise((ok) => setTimeout(ok, 100));
    expect(bodyService.text("n1")).toBe("");
    expect(uploads.stored.has(hash)).toBe(false);
    expect(bodies.pendingCount()).toBe(1);

    start(ready);
    await vi.waitFor(() => expect(bodyService.text("n1")).toBe("typed while stopped"));
    await vi.waitFor(() => expect(uploads.stored.has(hash)).toBe(true));
  });

  it("re-send bodies and files after a restore of the service once started again", async () => {
    const { ready, engine, bodies, bodyService } = await opened();
    start(ready)();
    start(ready);
    const doc = await bodies.doc("n1");
    doc.getText(BODY_TEXT).insert(0, "kept here");
    await vi.waitFor(() => expect(bodyService.text("n1")).toBe("kept here"));
    bodyService.docs.clear();
    engine.restorePending = "e2";
    engine.notify(false);
    await vi.waitFor(() => expect(bodyService.text("n1")).toBe("kept here"));
    await vi.waitFor(() => expect(engine.restorePending).toBeNull());
  });
});
