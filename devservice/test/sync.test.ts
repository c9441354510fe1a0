import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { type Caller, type FeedCell, type TestService, startTestService, stamp } from "./helpers.js";

const T0 = 1_733_000_000_000;

function cell(id: string, f: string, v: unknown, h: string, t = "task") {
  return { t, id, f, v, h };
}

describe("cell feed and last writer wins", () => {
  let svc: TestService;
  let me: Caller;
  const push = (changes: unknown[], who: Caller = me) => svc.call("POST", "/api/sync/push", who, { changes });
  const pull = (since: number, who: Caller = me, limit?: number) =>
    svc.call("GET", `/api/sync/pull?since=${since}${limit ? `&limit=${limit}` : ""}`, who);

  beforeEach(async () => {
    svc = await startTestService();
    me = svc.desktop();
  });
  afterEach(() => svc.close());

  it("orders the feed by write and moves a changed cell to its end", async () => {
    await push([cell("a", "title", "A", stamp(T0)), cell("b", "title", "B", stamp(T0)), cell("c", "title", "C", stamp(T0))]);
    let r = await pull(0);
    expect(r.body.changes.map((c: FeedCell) => c.id)).toEqual(["a", "b", "c"]);
    expect(r.body).toMatchObject({ cursor: 3, more: false });

    await push([cell("a", "title", "A2", stamp(T0 + 1))]);
    r = await pull(3);
    expect(r.body.changes).toEqual([cell("a", "title", "A2", stamp(T0 + 1))]);
    expect(r.body.cursor).toBe(4);

    // From the start, each cell appears once, at its latest position.
    r = await pull(0);
    expect(r.body.changes.map((c: FeedCell) => `${c.id}=${c.v}`)).toEqual(["b=B", "c=C", "a=A2"]);
  });

  it("keeps the greater stamp, acknowledges an equal one and re-sends the winner to a loser", async () => {
    await push([cell("a", "title", "new", stamp(T0, 5))]);
    const { cursor } = (await pull(0)).body;

    // The same write again (a retry after a lost reply): accepted, nothing changes.
    let r = await push([cell("a", "title", "whatever", stamp(T0, 5))]);
    expect(r.body.rejected).toEqual([]);
    expect((await pull(cursor)).body.changes).toEqual([]);

    // An older write loses without being refused; the winner comes back in the feed.
    r = await push([cell("a", "title", "old", stamp(T0, 4))]);
    expect(r.body.rejected).toEqual([]);
    const after = await pull(cursor);
    expect(after.body.changes).toEqual([cell("a", "title", "new", stamp(T0, 5))]);

    // Stamps order as text: a later device id wins at equal wall and counter.
    await push([cell("a", "title", "by device 2", stamp(T0, 5, 2))]);
    expect(svc.controls.cells().find((c) => c.id === "a")?.v).toBe("by device 2");
  });

  it("pages the feed and says when more follows", async () => {
    svc.controls.setPageSize(2);
    await push(["a", "b", "c", "d", "e"].map((id) => cell(id, "title", id, stamp(T0))));
    const pages: [string[], boolean][] = [];
    let since = 0;
    for (;;) {
      const { body } = await pull(since);
      pages.push([body.changes.map((c: FeedCell) => c.id), body.more]);
      since = body.cursor;
      if (!body.more) break;
    }
    expect(pages).toEqual([
      [["a", "b"], true],
      [["c", "d"], true],
      [["e"], false],
    ]);
    // A smaller limit than the page is honoured; a larger one is capped.
    expect((await pull(0, me, 1)).body.changes).toHaveLength(1);
    expect((await pull(0, me, 50)).body.changes).toHaveLength(2);
  });

  it("keeps values of every JSON kind, null included", async () => {
    const values = [null, 0, -1.5, true, "tekst “quoted” ✓", [1, { a: [] }], { nested: { deep: "x" } }];
    await push(values.map((v, i) => cell(`r${i}`, "value", v, stamp(T0))));
    const got = (await pull(0)).body.changes.map((c: FeedCell) => c.v);
    expect(got).toEqual(values);
  });

  it("keeps accounts apart", async () => {
    const other = svc.controls.createAccount("other@localhost");
    const them = svc.desktop(other.id);
    await push([cell("mine", "title", "x", stamp(T0))]);
    await push([cell("theirs", "title", "y", stamp(T0))], them);
    expect((await pull(0)).body.changes.map((c: FeedCell) => c.id)).toEqual(["mine"]);
    const theirs = await pull(0, them);
    expect(theirs.body.changes.map((c: FeedCell) => c.id)).toEqual(["theirs"]);
    expect(theirs.body.account).toBe(other.id);
  });

  it("refuses malformed cells one by one, with a reason, and stores the rest", async () => {
    const good = stamp(T0);
    const bad = [
      [cell("x", "title", 1, good, "Task"), "type name must match ^[a-z0-9_]{1,64}$"],
      [cell("x", "title", 1, good, "t".repeat(65)), "type name must match ^[a-z0-9_]{1,64}$"],
      [cell("x", "ti-tle", 1, good), "field name must match ^[a-z0-9_]{1,64}$"],
      [cell("", "title", 1, good), "record id must be 1 to 200 characters without control characters"],
      [cell("x".repeat(201), "title", 1, good), "record id must be 1 to 200 characters without control characters"],
      [cell("a\nb", "title", 1, good), "record id must be 1 to 200 characters without control characters"],
      [cell("x", "title", 1, "1733000000000:00000:00000000-0000-4000-8000-000000000001"), "malformed stamp"],
      [cell("x", "title", 1, "001733000000000:00000:ABCDEF00-0000-4000-8000-000000000001"), "malformed stamp"],
      [cell("x", "title", 1, "001733000000000:0000:00000000-0000-4000-8000-000000000001"), "malformed stamp"],
      [cell("x", "title", 1, `${good}:extra`), "malformed stamp"],
      [{ t: "task", id: "x", f: "title", h: good }, "value missing"],
      [cell("x", "title", "y".repeat(1024 * 1024), good), "value too large (at most 1 MiB of JSON)"],
    ] as const;
    const ok = cell("fine", "title", "kept", good);
    const r = await push([...bad.map(([c]) => c), ok]);
    expect(r.status).toBe(200);
    expect(r.body.rejected).toHaveLength(bad.length);
    bad.forEach(([c, reason], i) => {
      const rej = r.body.rejected[i];
      expect(rej).toMatchObject({ t: c.t, id: c.id, f: c.f, h: c.h });
      expect(rej.reason.startsWith(reason)).toBe(true);
    });
    expect(svc.controls.cells().map((c) => c.id)).toEqual(["fine"]);
  });

  describe("values nested too deep", () => {
    /** `depth` arrays one inside the other: `[[…[]…]]`. Built as text: a deep value cannot be stringified. */
    const nested = (depth: number): string => "[".repeat(depth) + "]".repeat(depth);
    const pushText = (changes: string[]) => svc.call("POST", "/api/sync/push", me, `{"changes":[${changes.join(",")}]}`);
    const deep = (id: string, depth: number) =>
      `{"t":"task","id":"${id}","f":"title","v":${nested(depth)},"h":"${stamp(T0)}"}`;
    const kept = JSON.stringify(cell("kept", "title", "the rest of the push", stamp(T0)));

    it("keeps a value nested as deep as the limit", async () => {
      const r = await pushText([deep("edge", 64)]);
      expect(r.status).toBe(200);
      expect(r.body.rejected).toEqual([]);
      const stored = svc.controls.cells().find((c) => c.id === "edge")!.v;
      let depth = 0;
      for (let v: unknown = stored; Array.isArray(v); v = v[0]) depth++;
      expect(depth).toBe(64);
    });

    it.each([65, 126, 3000, 9000])("refuses a value %i levels deep with 400 naming the cell, and keeps the rest", async (depth) => {
      const r = await pushText([kept, deep("deep", depth)]);
      expect(r.status).toBe(400);
      expect(r.body.error).toBe("the value of task deep title is nested deeper than 64 levels");
      expect(r.body.refused).toEqual([{ t: "task", id: "deep", f: "title", h: stamp(T0) }]);
      expect(svc.controls.cells().map((c) => [c.id, c.v])).toEqual([["kept", "the rest of the push"]]);
    });
  });

  it("answers the first push of a fresh replica and re-stamped cells after a clock correction", async () => {
    // Fixed clock: exactly 600000 ms ahead passes, one more is refused.
    await svc.close();
    const now = T0 + 50_000;
    svc = await startTestService({ now: () => now });
    me = svc.desktop();
    const r = await push([cell("a", "title", 1, stamp(now + 600_000)), cell("b", "title", 1, stamp(now + 600_001))]);
    expect(r.body.server_now).toBe(now);
    expect(r.body.rejected).toEqual([
      { t: "task", id: "b", f: "title", h: stamp(now + 600_001), reason: "clock too far in the future" },
    ]);
    expect(svc.controls.cells().map((c) => c.id)).toEqual(["a"]);
  });

  it("holds an account to its quota, all or nothing", async () => {
    await push([cell("a", "title", "x".repeat(100), stamp(T0))]);
    svc.controls.setQuota(undefined, 400);
    const r = await push([cell("b", "title", "y".repeat(100), stamp(T0)), cell("c", "title", "z".repeat(300), stamp(T0))]);
    expect(r.status).toBe(413);
    expect(r.body).toEqual({ error: "quota" });
    expect(svc.controls.cells().map((c) => c.id)).toEqual(["a"]);
    // Shrinking what is stored is always allowed, and so is growing under the quota.
    expect((await push([cell("a", "title", "short", stamp(T0 + 1))])).status).toBe(200);
    expect((await push([cell("b", "title", "y", stamp(T0))])).status).toBe(200);
    svc.controls.setQuota(undefined, null);
    expect((await push([cell("c", "title", "z".repeat(300), stamp(T0))])).status).toBe(200);
  });

  it("changes the epoch on a restore and refuses pushes from the old one", async () => {
    await push([cell("a", "title", "before", stamp(T0))]);
    const old = (await pull(0)).body.epoch;
    svc.controls.snapshot();
    await push([cell("a", "title", "after", stamp(T0 + 1)), cell("b", "title", "after", stamp(T0 + 1))]);

    const epoch = svc.controls.restore(undefined, "snapshot");
    expect(epoch).not.toBe(old);
    const r = await svc.call("POST", "/api/sync/push", me, { changes: [cell("c", "title", 1, stamp(T0))], epoch: old });
    expect(r.status).toBe(409);
    expect(r.body).toEqual({ error: "epoch_mismatch", account: svc.defaultAccount.id, epoch });
    expect(svc.controls.cells().map((c) => `${c.id}=${c.v}`)).toEqual(["a=before"]);

    // The restored feed starts over from the client's point of view: pull from 0.
    const p = await pull(0);
    expect(p.body.epoch).toBe(epoch);
    expect(p.body.changes.map((c: FeedCell) => c.v)).toEqual(["before"]);
    // New writes go after everything handed out before the restore.
    const ok = await svc.call("POST", "/api/sync/push", me, { changes: [cell("b", "title", "again", stamp(T0 + 2))], epoch });
    expect(ok.status).toBe(200);
    const tail = await pull(p.body.cursor);
    expect(tail.body.changes.map((c: FeedCell) => c.id)).toEqual(["b"]);
    expect(tail.body.cursor).toBeGreaterThan(3);

    svc.controls.restore(undefined, "empty");
    expect((await pull(0)).body.changes).toEqual([]);
  });

  it("stamps its own writes above the stored stamp, even one from a clock running ahead", async () => {
    const ahead = stamp(Date.now() + 500_000, 99_999, 9);
    await push([cell("n1", "body_rev", 1, ahead, "note")]);
    const seq = svc.controls.write(undefined, [{ t: "note", id: "n1", f: "body_rev", v: 2 }]);
    const stored = svc.controls.cells().find((c) => c.id === "n1")!;
    expect(stored.v).toBe(2);
    expect(stored.h > ahead).toBe(true);
    expect(stored.h).toMatch(/^\d{15}:\d{5}:5e121ce0-57a4-4d3c-9b1e-000000000001$/);
    expect(stored.seq).toBe(seq);
  });
});
