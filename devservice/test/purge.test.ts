import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Rejection } from "../src/sync/changes.js";
import type { RecordRef } from "../src/trash/purge.js";
import { type Caller, type TestService, startTestService, stamp } from "./helpers.js";

const DAY = 86_400_000;

describe("trash purge", () => {
  let svc: TestService;
  let me: Caller;
  let now: number;
  let wall: number;

  /** Writes records as a client would: {type/id: {field: value}}. */
  const put = (records: Record<string, Record<string, unknown>>) => {
    const changes = Object.entries(records).flatMap(([key, fields]) => {
      const [t, id] = key.split("/");
      return Object.entries(fields).map(([f, v]) => ({ t, id, f, v, h: stamp(wall++) }));
    });
    return svc.call("POST", "/api/sync/push", me, { changes });
  };
  const purge = (items: unknown) => svc.call("POST", "/api/trash/purge", me, { items });
  const purged = () =>
    svc.controls
      .cells()
      .filter((c) => c.f === "purged_at" && c.v !== null)
      .map((c) => `${c.t}/${c.id}`)
      .sort();

  beforeEach(async () => {
    now = 1_800_000_000_000;
    wall = now - 1000;
    svc = await startTestService({ now: () => now });
    me = svc.desktop();
  });
  afterEach(() => svc.close());

  it("takes along what was deleted with an item, and nothing trashed on its own", async () => {
    const d1 = now - 5000;
    const d0 = now - 9000;
    await put({
      "task/parent": { title: "Parent", deleted_at: d1 },
      "task/child": { title: "Child", parent_id: "parent", deleted_at: d1 },
      "task/grandchild": { title: "G", parent_id: "child", deleted_at: d1 },
      "task/earlier": { title: "Trashed alone before", parent_id: "parent", deleted_at: d0 },
      "block/b1": { task_id: "child", deleted_at: d1 },
      "block/b2": { task_id: "earlier", deleted_at: d0 },
      "folder/f": { name: "F", deleted_at: d1 },
      "folder/sub": { name: "Sub", parent_id: "f", deleted_at: d1 },
      "note/n": { title: "In sub", folder_id: "sub", deleted_at: d1 },
      "note/alone": { title: "Own stamp", folder_id: "f", deleted_at: d0 },
      "note/live": { title: "Live", folder_id: "f", deleted_at: null },
    });
    const r = await purge([{ type: "task", id: "parent" }, { type: "folder", id: "f" }]);
    expect(r.status).toBe(200);
    const expected = ["block/b1", "folder/f", "folder/sub", "note/n", "task/child", "task/grandchild", "task/parent"];
    expect(r.body.purged.map((p: RecordRef) => `${p.type}/${p.id}`).sort()).toEqual(expected);
    expect(purged()).toEqual(expected);
  });

  it("scrubs purged records and refuses later writes to them", async () => {
    await put({ "note/n": { title: "Secret", created_at: 1, deleted_at: now - 1000, aliases: ["x"] } });
    const { body: before } = await svc.call("GET", "/api/sync/pull?since=0", me);
    await purge([{ type: "note", id: "n" }]);

    const cells = Object.fromEntries(svc.controls.cells().map((c) => [c.f, c.v]));
    expect(cells).toEqual({ title: null, aliases: null, created_at: 1, deleted_at: now - 1000, purged_at: now });

    // The purge reaches the other devices through the feed, stamped by the service.
    const { body: after } = await svc.call("GET", `/api/sync/pull?since=${before.cursor}`, me);
    expect(after.changes).toHaveLength(1);
    expect(after.changes[0]).toMatchObject({ t: "note", id: "n", f: "purged_at", v: now });
    expect(after.changes[0].h).toMatch(/:5e121ce0-57a4-4d3c-9b1e-000000000001$/);

    // A restore (deleted_at back to null) and any other write are refused for good.
    const r = await put({ "note/n": { deleted_at: null, title: "Back?" } });
    expect(r.body.rejected.map((x: Rejection) => [x.f, x.reason])).toEqual([
      ["deleted_at", "deleted forever"],
      ["title", "deleted forever"],
    ]);
  });

  it("purges only what is expired or in the trash, once", async () => {
    await put({
      "task/old": { title: "Old", deleted_at: now - 31 * DAY },
      "task/recent": { title: "Recent", deleted_at: now - 29 * DAY },
      "project/p": { name: "P", deleted_at: now - 40 * DAY },
      "task/live": { title: "Live", deleted_at: null },
      "setting/notes": { trash_auto_empty: true },
    });
    expect((await purge("expired")).body.purged.map((p: RecordRef) => p.id).sort()).toEqual(["old", "p"]);
    expect((await purge("expired")).body.purged).toEqual([]);
    expect((await purge("all")).body.purged).toEqual([{ type: "task", id: "recent" }]);
    expect((await purge("all")).body.purged).toEqual([]);
    // Restored on another device a moment before: nothing left to delete.
    expect((await purge([{ type: "task", id: "live" }])).body.purged).toEqual([]);
    expect(purged()).toEqual(["project/p", "task/old", "task/recent"]);
  });

  it("takes a purge pushed back after a restore as a purge", async () => {
    // After a restore every device pushes its whole replica, service cells included.
    await put({ "task/t": { title: "Old text", deleted_at: null } });
    const r = await put({ "task/t": { purged_at: now - 10, title: "late" } });
    expect(r.body.rejected.map((x: Rejection) => [x.f, x.reason])).toEqual([["title", "deleted forever"]]);
    const cells = Object.fromEntries(svc.controls.cells().map((c) => [c.f, c.v]));
    expect(cells).toEqual({ title: null, deleted_at: now - 10, purged_at: now - 10 });
  });
});
