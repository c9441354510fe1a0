// The check of the body exchange's reply.
import { describe, expect, it } from "vitest";
import { UnreadableBodyReply, readSyncReply } from "./transport";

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
