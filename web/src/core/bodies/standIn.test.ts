// Note bodies against the real stand-in over HTTP: devices learn of each
// other's edits through `body_rev`, offline edits merge, a purged note's body
// goes away, and after a restore every body is sent again.
import { describe, expect, it, vi } from "vitest";
import * as Y from "yjs";
import { makeServiceApi } from "../api/service";
import { watchRestores } from "../sync/restores";
import { useStandIn } from "../../test/sync/fixture";
import type { TestAccount, TestEngine } from "../../test/sync/standIn";
import { BODY_TEXT, DocSync, type DocTransport } from "./docSync";
import { MemoryDocStore } from "./testing";
import { bodyTransport } from "./transport";
import { watchNoteRecords } from "./watch";

const { service, engineFor, afterTest } = useStandIn();

interface Device extends TestEngine {
  bodies: DocSync;
  docs: MemoryDocStore;
  /** Makes the body exchange fail as without a network. */
  bodiesOffline: boolean;
}

async function device(account: TestAccount): Promise<Device> {
  const e = await engineFor(account);
  const docs = new MemoryDocStore();
  const inner = bodyTransport(e.engine, e.request);
  const d = { ...e, docs, bodiesOffline: false } as Device;
  const transport: DocTransport = {
    syncDoc: (id, request) => (d.bodiesOffline ? Promise.reject(new TypeError("fetch failed")) : inner.syncDoc(id, request)),
  };
  d.bodies = await DocSync.open(docs, transport, { debounceMs: 50 });
  afterTest(watchNoteRecords(e.engine, d.bodies));
  afterTest(() => d.bodies.stop());
  return d;
}

async function edit(d: Device, id: string, change: (text: Y.Text) => void): Promise<void> {
  change((await d.bodies.doc(id)).getText(BODY_TEXT));
}

const text = async (d: Device, id: string) => (await d.bodies.doc(id)).getText(BODY_TEXT).toString();

describe("note bodies on the stand-in", () => {
  it("brings one device's text to another through the note's revision", async () => {
    const account = await service.account("bodies");
    const a = await device(account);
    const b = await device(account);
    await a.engine.set("note", "n1", { title: "Plan", deleted_at: null });
    await edit(a, "n1", (t) => t.insert(0, "Buy milk"));
    await vi.waitFor(async () => expect(a.bodies.pendingCount()).toBe(0), { timeout: 5000 });
    await vi.waitFor(
      async () => {
        await b.client.sync();
        expect(b.bodies.text("n1")).toBe("Buy milk");
      },
      { timeout: 5000 },
    );
    expect(b.engine.get("note", "n1")!.fields.body_rev).toBeGreaterThan(0);
    expect(b.docs.storedText("n1")).toBe("Buy milk");
  });

  it("merges edits both devices made offline into one text holding both", async () => {
    const account = await service.account("offline");
    const a = await device(account);
    const b = await device(account);
    await a.engine.set("note", "n2", { title: "Trip", deleted_at: null });
    await edit(a, "n2", (t) => t.insert(0, "Day one"));
    await vi.waitFor(() => expect(a.bodies.pendingCount()).toBe(0), { timeout: 5000 });
    await b.client.sync();
    await vi.waitFor(async () => expect(await text(b, "n2")).toBe("Day one"), { timeout: 5000 });

    a.bodiesOffline = true;
    b.bodiesOffline = true;
    await edit(a, "n2", (t) => t.insert(0, "Packed. "));
    await edit(b, "n2", (t) => t.insert(t.length, " by train"));
    await new Promise((ok) => setTimeout(ok, 200));
    expect(a.bodies.pendingCount()).toBe(1);
    expect(b.bodies.pendingCount()).toBe(1);

    a.bodiesOffline = false;
    b.bodiesOffline = false;
    await Promise.all([a.bodies.syncAll(), b.bodies.syncAll()]);
    await vi.waitFor(
      async () => {
        await Promise.all([a.client.sync(), b.client.sync()]);
        expect(await text(a, "n2")).toBe("Packed. Day one by train");
        expect(await text(b, "n2")).toBe("Packed. Day one by train");
      },
      { timeout: 8000 },
    );
  });

  it("forgets the body of a note deleted forever on another device", async () => {
    const account = await service.account("purge");
    const a = await device(account);
    const b = await device(account);
    await a.engine.set("note", "n3", { title: "Old", deleted_at: null });
    await edit(a, "n3", (t) => t.insert(0, "to be purged"));
    await vi.waitFor(() => expect(a.bodies.pendingCount()).toBe(0), { timeout: 5000 });
    await vi.waitFor(
      async () => {
        await b.client.sync();
        expect(b.bodies.text("n3")).toBe("to be purged");
      },
      { timeout: 5000 },
    );
    await a.engine.remove("note", "n3");
    await a.client.sync();
    await makeServiceApi(a.request).purgeTrash([{ type: "note", id: "n3" }]);
    await b.client.sync();
    await vi.waitFor(() => expect(b.docs.metas.has("n3")).toBe(false), { timeout: 5000 });
    expect(b.bodies.text("n3")).toBeUndefined();
    // The service answers 410 for it now; a late sync forgets it as well.
    await a.bodies.sync("n3");
    await vi.waitFor(() => expect(a.docs.metas.has("n3")).toBe(false), { timeout: 5000 });
  });

  it("sends every body again after the service was restored empty", async () => {
    const account = await service.account("restore");
    const a = await device(account);
    afterTest(watchRestores(a.engine, a.bodies, null));
    await a.engine.set("note", "n4", { title: "Kept", deleted_at: null });
    await edit(a, "n4", (t) => t.insert(0, "survives the restore"));
    await vi.waitFor(() => expect(a.bodies.pendingCount()).toBe(0), { timeout: 5000 });
    await service.control("POST", "restore", { account: account.id, to: "empty" });
    await a.client.sync().catch(() => undefined);
    await vi.waitFor(
      async () => {
        const body = (await service.control("GET", `note-body?account=${account.id}&id=n4`)) as { text: string | null };
        expect(body.text).toBe("survives the restore");
      },
      { timeout: 8000 },
    );
  });
});
