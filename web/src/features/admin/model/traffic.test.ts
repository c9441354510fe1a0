import { describe, expect, it } from "vitest";
import {
  countChange,
  countryName,
  eventGroups,
  eventText,
  funnelRows,
  pageText,
  percentText,
  positionChange,
  presetRange,
  rateChange,
  referrerLink,
  safeLink,
  stepCounts,
} from "./traffic";

describe("ranges", () => {
  it("asks for the six days before today and today, as UTC dates", () => {
    // Just after midnight UTC, still the previous evening further west.
    expect(presetRange("7", Date.UTC(2025, 2, 3, 0, 30))).toEqual({ preset: "7", from: "2025-02-25", to: "2025-03-03" });
  });
});

describe("changes against the period before", () => {
  it.each([
    [countChange(120, 100), "+20%", "up"],
    [countChange(100, 100.4), "no change", "flat"],
    [countChange(5, 0), "new", "up"],
    [countChange(0, 0), "no change", "flat"],
    [countChange(95, 100), "−5%", "down"],
    [rateChange(0.025, 0.02), "+0.5 pts", "up"],
    [rateChange(0.02, 0.025), "−0.5 pts", "down"],
    [rateChange(null, null), "no change", "flat"],
    [rateChange(0.01, null), "new", "up"],
  ])("%o reads %s", (change, text, direction) => {
    expect(change).toMatchObject({ text, direction });
  });

  it("calls a lower position better", () => {
    expect(positionChange(8.2, 9)).toEqual({ direction: "down", text: "−0.8", note: "(better)" });
    expect(positionChange(9, 8.2)).toEqual({ direction: "up", text: "+0.8", note: "(worse)" });
    expect(positionChange(3, 0).text).toBe("new");
    expect(positionChange(0, 0).text).toBe("no change");
  });

  it("uses the minus sign, never a hyphen", () => {
    expect(countChange(50, 100).text).toBe("\u221250%");
  });

  it.each([
    [null, "–"],
    [0, "0%"],
    [0.0004, "<0.1%"],
    [0.025, "2.5%"],
    [0.5, "50%"],
  ])("the ratio %s is %s", (r, text) => {
    expect(percentText(r)).toBe(text);
  });
});

describe("funnel", () => {
  it("reads an object keyed by step or a list in step order alike", () => {
    const keyed = stepCounts({ visits: 100, cta: 40, signup: 10 });
    const listed = stepCounts([100, 40, 0, 0, 10]);
    expect(listed).toEqual(keyed);
    expect(keyed.d30).toBe(0);
  });

  it("gives shares of the previous step, bars of at least 1.5 %, and waiting counts", () => {
    const rows = funnelRows({ visits: 10_000, cta: 40, app_view: 0, signin: 5, signup: 1, d1: 1, d7: 1 }, { d7: 3, d1: 0 });
    expect(rows[0]).toMatchObject({ count: 10_000, share: null, width: 100 });
    expect(rows[1]).toMatchObject({ share: 0.004, width: 1.5 });
    expect(rows[2]).toMatchObject({ count: 0, width: 0 });
    expect(rows[3]!.share).toBeNull();
    expect(rows.find((r) => r.key === "d7")!.waiting).toBe(3);
    expect(rows.find((r) => r.key === "d1")!.waiting).toBeNull();
  });

  it("keeps the widest bar at 1 when every count is 0", () => {
    expect(funnelRows({}, {}).every((r) => r.width === 0)).toBe(true);
  });
});

describe("events", () => {
  it("lists scroll depths in numeric order", () => {
    const ev = (prop: string) => ({ name: "scroll", prop, visitors: 1, count: 1 });
    const groups = eventGroups([ev("100"), ev("25"), ev("75"), ev("50"), { name: "faq", prop: "price", visitors: 1, count: 2 }]);
    expect(groups["Scroll depth"].map(eventText)).toEqual(["Scrolled 25%", "Scrolled 50%", "Scrolled 75%", "Scrolled 100%"]);
    expect(groups.FAQ.map(eventText)).toEqual(["FAQ opened · price"]);
  });

  it("names download platforms and unknown events", () => {
    expect(eventText({ name: "download_file", prop: "linux-deb", visitors: 1, count: 1 })).toBe("Installer downloaded · Linux .deb");
    expect(eventText({ name: "newsletter_signup", prop: null, visitors: 1, count: 1 })).toBe("newsletter signup");
  });
});

describe("outside text", () => {
  it.each([
    ["https://hollyvane.app/", "/"],
    ["https://hollyvane.app/pricing?plan=pro", "/pricing?plan=pro"],
    ["/download", "/download"],
    ["http://[bad", "http://[bad"],
  ])("the page %s shows as %s", (key, text) => {
    expect(pageText(key)).toBe(text);
  });

  it.each([
    ["https://example.com/a", "https://example.com/a"],
    ["mailto:someone@example.com", "mailto:someone@example.com"],
    ["javascript:alert(1)", null],
    ["data:text/html,<b>", null],
    ["not a url", null],
  ])("follows %s as %s", (value, link) => {
    expect(safeLink(value)).toBe(link);
  });

  it("links a referrer host over https", () => {
    expect(referrerLink("news.ycombinator.com")).toBe("https://news.ycombinator.com");
    expect(referrerLink("javascript:alert(1)")).toBeNull();
  });

  it("names a region, or shows a code it cannot name", () => {
    expect(countryName("DE")).not.toBe("");
    expect(countryName("not a code")).toBe("not a code");
  });
});
