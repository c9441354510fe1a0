import { describe, expect, it } from "vitest";
import { columnKind, cutText, importKeyMaker, joinParagraphs, uniqueImportName, zonedToDevice } from "./helpers";

describe("names and keys", () => {
  it("numbers names until new, ignoring case", () => {
    const taken = new Set(["inbox"]);
    expect([uniqueImportName(taken, "Inbox"), uniqueImportName(taken, " inbox "), uniqueImportName(taken, "  ")]).toEqual(["Inbox 2", "inbox 3", "Untitled"]);
  });

  it("makes keys unique by use", () => {
    const keys = importKeyMaker();
    expect(["a", "a", "b", "a"].map((k) => keys.make(k))).toEqual(["a", "a~2", "b", "a~3"]);
  });
});

describe("text", () => {
  it("joins paragraphs and cuts long fields", () => {
    expect(joinParagraphs([" a ", "", null, "b\n"])).toBe("a\n\nb");
    expect(cutText("x".repeat(48_000))).toHaveLength(48_000);
    expect(cutText("x".repeat(60_400)).endsWith("\n\n… (cut short on import: it was 60 KB)")).toBe(true);
  });

  it.each([
    ["Done", "done"],
    ["✅", "done"],
    ["✔\uFE0F", "done"],
    ["Not started", "todo"],
    ["In progress", "doing"],
    ["Waiting on Ann", "doing"],
    ["Whatever", "todo"],
  ] as const)("%s is a %s column", (name, kind) => {
    expect(columnKind(name)).toBe(kind);
  });
});

describe("zonedToDevice", () => {
  it.each([
    [{ date: "2026-03-04", time: "09:00" }, "America/New_York", "Europe/Berlin", { date: "2026-03-04", time: "15:00" }],
    [{ date: "2026-03-04", time: "23:30" }, "Europe/Berlin", "Pacific/Auckland", { date: "2026-03-05", time: "11:30" }],
    [{ date: "2026-03-29", time: "03:30" }, "Europe/Berlin", "UTC", { date: "2026-03-29", time: "01:30" }],
    [{ date: "2026-03-04", time: "00:15" }, "UTC", "America/New_York", { date: "2026-03-03", time: "19:15" }],
    [{ date: "2026-03-04", time: "09:00" }, "Mars/Olympus", "UTC", { date: "2026-03-04", time: "09:00" }],
    [{ date: "2026-03-04", time: "09:00" }, "UTC", "UTC", { date: "2026-03-04", time: "09:00" }],
    [{ date: "2026-03-04", time: null }, "Asia/Tokyo", "UTC", { date: "2026-03-04", time: null }],
  ])("%o from %s to %s", (at, from, device, expected) => {
    expect(zonedToDevice(at, from, device)).toEqual(expected);
  });
});
