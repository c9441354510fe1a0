// Marketing parameters on the sign-in link: listed keys only, in their
// order, each one value however it is spelled.
import { describe, expect, it } from "vitest";
import { readAttribution, storedAttribution, withAttribution } from "./attribution";

const START = "/api/auth/google/start";

describe("attribution on the sign-in link", () => {
  it("carries the listed keys in their order, whatever order they were stored in", () => {
    const params = readAttribution(JSON.stringify({ gclid: "g1", other: "x", utm_source: "news" }));
    expect(withAttribution(START, params)).toBe(`${START}?utm_source=news&gclid=g1`);
  });

  it("keeps a value holding an ampersand as one value", () => {
    const url = withAttribution(START, readAttribution(JSON.stringify({ ref: "a&then=account" })));
    const query = new URL(url, "http://x.test").searchParams;
    expect(query.get("ref")).toBe("a&then=account");
    expect(query.get("then")).toBeNull();
  });

  it("appends with & when the link already has a query", () => {
    expect(withAttribution(`${START}?purpose=x`, [["ref", "r"]])).toBe(`${START}?purpose=x&ref=r`);
  });

  it.each([
    ["not JSON", "{"],
    ["an array", '["utm_source"]'],
    ["null", "null"],
    ["nothing", null],
  ])("reads %s as none", (_name, raw) => {
    expect(readAttribution(raw)).toEqual([]);
    expect(withAttribution(START, readAttribution(raw))).toBe(START);
  });

  it("drops values that are not text or longer than 200 characters", () => {
    const raw = JSON.stringify({ utm_source: 5, utm_medium: "m".repeat(201), utm_campaign: "c".repeat(200), ref: "" });
    expect(readAttribution(raw)).toEqual([["utm_campaign", "c".repeat(200)]]);
  });

  it("treats a storage that throws as none", () => {
    const storage = {
      getItem: () => {
        throw new Error("denied");
      },
    };
    expect(storedAttribution(storage)).toEqual([]);
  });
});
