import { describe, expect, it } from "vitest";
import { compareClients, crashFreeText, errorRateText, meetsTarget, orderAlerts } from "./overview";

describe("crash-free sessions", () => {
  it.each([
    [200, 3, "98.5%", false],
    [1000, 10, "99.0%", true],
    [100, 7, "93.0%", false],
    [3, 1, "66.6%", false],
    [10, 20, "0.0%", false],
    [1, 0, "100.0%", true],
  ])("%d starts with %d crashes: %s (target met %s)", (starts, crashed, text, met) => {
    expect(crashFreeText(starts, crashed)).toBe(text);
    expect(meetsTarget(starts, crashed)).toBe(met);
  });

  it("has no ratio without starts", () => {
    expect(crashFreeText(0, 2)).toBeNull();
  });
});

describe("client order", () => {
  it("lists the newest version of each app first, apps in reverse alphabetical order", () => {
    expect(["desktop/0.9.2", null, "desktop/0.10.0", "web/1.0"].sort(compareClients)).toEqual(["web/1.0", "desktop/0.10.0", "desktop/0.9.2", null]);
  });

  it("counts a missing part as lower, and compares text parts as text", () => {
    expect(["web/1.0", "web/1.0.1"].sort(compareClients)).toEqual(["web/1.0.1", "web/1.0"]);
    expect(["web/1.0-alpha", "web/1.0-rc", "web/1.0-beta"].sort(compareClients)).toEqual(["web/1.0-rc", "web/1.0-beta", "web/1.0-alpha"]);
  });
});

describe("alerts and errors", () => {
  it("puts the longest-firing rules first, then the rest by title", () => {
    const rule = (key: string, firing: boolean, since: number | null, title: string) => ({ key, firing, since, title, summary: "", detail: "" });
    const ordered = orderAlerts([rule("a", false, null, "Zeta"), rule("b", true, 2000, "B"), rule("c", false, null, "Alpha"), rule("d", true, 1000, "D")]);
    expect(ordered.map((r) => r.key)).toEqual(["d", "b", "c", "a"]);
  });

  it.each([
    [1, 5000, "0.02%", false],
    [10, 100, "10.0%", true],
    [1, 100, "1.0%", false],
    [0, 0, "0.00%", false],
  ])("%d errors in %d requests: %s", (errors, requests, text, high) => {
    expect(errorRateText(errors, requests)).toEqual({ text, high });
  });
});
