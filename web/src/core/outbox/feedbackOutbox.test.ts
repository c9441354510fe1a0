import { describe, expect, it } from "vitest";
import { FEEDBACK_KEEP_MS, FeedbackOutbox, type FeedbackItem, type OutboxDeps } from "./feedbackOutbox";
import { openKindDb } from "../stores/schema";

let n = 0;

function outbox(opts: { memoryOnly?: boolean } = {}) {
  const clock = { now: 5_000_000_000 };
  const replies: number[] = [];
  const posted: FeedbackItem[] = [];
  const gates: (() => void)[] = [];
  let gated = false;
  const deps: OutboxDeps = {
    now: () => clock.now,
    open: (name) => (opts.memoryOnly ? null : openKindDb("outbox", `${name}-t${++n}`)),
    post: async (item) => {
      posted.push(item);
      if (gated) await new Promise<void>((r) => gates.push(r));
      const status = replies.shift() ?? 200;
      return { status, message: status === 413 ? "screenshot too large" : null };
    },
  };
  const box = new FeedbackOutbox("acc1", deps);
  return {
    box,
    clock,
    replies,
    posted,
    gate: (on: boolean) => (gated = on),
    release: () => gates.splice(0).forEach((g) => g()),
  };
}

const message = { kind: "bug" as const, text: "It broke", meta: { version: "Hollyvane 0.6.0" } };

describe.each([["the browser database", false], ["memory", true]])("feedback outbox in %s", (_name, memoryOnly) => {
  it("sends at once and removes the item", async () => {
    const o = outbox({ memoryOnly });
    expect(await o.box.submit(message)).toEqual({ status: "sent" });
    expect(o.posted[0]).toMatchObject({ ...message, account: "acc1" });
    expect(o.posted[0]!.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(await o.box.pendingCount()).toBe(0);
  });

  it("keeps an item it couldn't send and sends it on the next flush", async () => {
    const o = outbox({ memoryOnly });
    o.replies.push(0);
    expect(await o.box.submit(message)).toEqual({ status: "queued" });
    expect(await o.box.pendingCount()).toBe(1);
    expect(await o.box.flush()).toBe(1);
    expect(await o.box.pendingCount()).toBe(0);
    expect(o.posted.map((p) => p.id)).toEqual([o.posted[0]!.id, o.posted[0]!.id]);
  });

  it.each([
    [413, "screenshot too large"],
    [400, "the server refused it (400)"],
  ])("a %i is refused and removed", async (status, text) => {
    const o = outbox({ memoryOnly });
    o.replies.push(status);
    expect(await o.box.submit(message)).toEqual({ status: "refused", message: text });
    expect(await o.box.pendingCount()).toBe(0);
  });

  it("drops items older than 30 days unsent", async () => {
    const o = outbox({ memoryOnly });
    o.replies.push(503);
    await o.box.submit(message);
    o.clock.now += FEEDBACK_KEEP_MS + 86_400_000;
    expect(await o.box.flush()).toBe(0);
    expect(o.posted).toHaveLength(1);
    expect(await o.box.pendingCount()).toBe(0);
  });

  it("stops at the first item the service can't take", async () => {
    const o = outbox({ memoryOnly });
    o.replies.push(0, 0, 0);
    for (const text of ["a", "b", "c"]) {
      await o.box.submit({ ...message, text });
      o.clock.now += 1000;
    }
    o.replies.push(503);
    expect(await o.box.flush()).toBe(0);
    expect(o.posted.map((p) => p.text)).toEqual(["a", "b", "c", "a"]);
    expect(await o.box.pendingCount()).toBe(3);
    expect(await o.box.flush()).toBe(3);
    expect(o.posted.slice(4).map((p) => p.text)).toEqual(["a", "b", "c"]);
  });

  it("a submission during a flush waits for it, then sends", async () => {
    const o = outbox({ memoryOnly });
    o.replies.push(0);
    await o.box.submit({ ...message, text: "old" });
    o.gate(true);
    const flushing = o.box.flush();
    await new Promise((r) => setTimeout(r, 10));
    const submitting = o.box.submit({ ...message, text: "new" });
    await new Promise((r) => setTimeout(r, 10));
    expect(o.posted.map((p) => p.text)).toEqual(["old", "old"]);
    expect(await o.box.pendingCount()).toBe(2);
    o.gate(false);
    o.release();
    expect(await flushing).toBe(1);
    expect(await submitting).toEqual({ status: "sent" });
    expect(o.posted.map((p) => p.text)).toEqual(["old", "old", "new"]);
    expect(await o.box.pendingCount()).toBe(0);
  });
});

it("falls back to memory when the database fails", async () => {
  const deps: OutboxDeps = {
    now: () => 1,
    open: () => {
      throw new Error("no database");
    },
    post: () => Promise.resolve({ status: 0, message: null }),
  };
  const box = new FeedbackOutbox(null, deps);
  expect(await box.submit(message)).toEqual({ status: "queued" });
  expect(await box.pendingCount()).toBe(1);
});
