// The body exchange: the path it builds and the check of its reply.
import { describe, expect, it, vi } from "vitest";
import { UnsafePathId } from "../api/request";
import type { RecordEngine } from "../data/engine";
import { UnreadableBodyReply, bodyTransport, readSyncReply } from "./transport";

describe("the exchange's path", () => {
  it.each([".", "..", "a/b", "\u0000"])("is never built from the note id %j: nothing is sent", async (id) => {
    const request = vi.fn(async () => ({}));
    // The id is refused before the account is even looked at.
    const transport = bodyTransport({} as RecordEngine, request);
    await expect(transport.syncDoc(id, { sv: new Uint8Array(), update: new Uint8Array() })).rejects.toThrow(UnsafePathId);
    expect(request).not.toHaveBeenCalled();
  });
});

describe("the exchange's reply", () => {
  it("reads update, state vector and revision; an empty update is no bytes", () => {
    expect(readSyncReply({ update: "", sv: "AQID", rev: 4 })).toEqual({
      update: new Uint8Array(0),
      sv: new Uint8Array([1, 2, 3]),
      rev: 4,
    });
  });

  it.each([
    ["not an object", "nope"],
    ["no state vector", { update: "", rev: 1 }],
    ["a damaged update", { update: "%%%%", sv: "", rev: 1 }],
    ["a revision that is no number", { update: "", sv: "", rev: "7" }],
    ["a negative revision", { update: "", sv: "", rev: -1 }],
  ])("refuses a reply with %s", (_name, raw) => {
    expect(() => readSyncReply(raw)).toThrow(UnreadableBodyReply);
  });
});
