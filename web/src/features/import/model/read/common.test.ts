import { describe, expect, it } from "vitest";
import { newTask, type ImportCount } from "../bundle";
import { ImportError } from "../archive/importError";
import { TOO_LARGE } from "../archive/limits";
import type { ImportFile } from "../archive/openFiles";
import { cleanRepeats, keepPlaceholderText, parseIsoInstant, parseRepeatText, textsAhead } from "./common";

describe("parseIsoInstant", () => {
  it.each([
    ["2026-03-04T09:15:00Z", Date.UTC(2026, 2, 4, 9, 15)],
    ["2026-03-04 09:15+01:00", Date.UTC(2026, 2, 4, 8, 15)],
    ["2026-03-04T09:15:30.5-0230", Date.UTC(2026, 2, 4, 11, 45, 30, 500)],
    ["2026-03-04T09:15:00", null],
    ["2026-02-30T09:15Z", null],
    ["2026-03-04", null],
  ])("%s", (text, ms) => {
    expect(parseIsoInstant(text)).toBe(ms);
  });
});

describe("parseRepeatText", () => {
  const today = "2026-05-06"; // a Wednesday
  it("reads repeats, dates and times in words", () => {
    expect(parseRepeatText("every monday", today)).toEqual({ due: "2026-05-11", time: null, rule: { freq: "weekly", interval: 1, byday: ["MO"] }, anchor: "due" });
    expect(parseRepeatText("Daily", today)).toMatchObject({ due: today, rule: { freq: "daily", interval: 1 } });
    expect(parseRepeatText("every monday buy milk", today)).toBeNull();
    expect(parseRepeatText("tomorrow at 9am", today)).toEqual({ due: "2026-05-07", time: "09:00", rule: null, anchor: "due" });
    expect(parseRepeatText("after 2 weeks", today)?.anchor).toBe("done");
  });

  it.each(["every 2nd monday", "every last friday", "every first weekday", "jeden Montag", "", "buy milk tomorrow"])("refuses %s", (text) => {
    expect(parseRepeatText(text, today)).toBeNull();
  });
});

describe("cleanRepeats", () => {
  it("drops repeats from done tasks and from task trees, saying so", () => {
    const rule = { freq: "daily", interval: 1 };
    const tasks = [
      newTask({ key: "done", title: "a", done: true, rule, repeatText: "daily" }),
      newTask({ key: "parent", title: "b", rule, repeatText: "every day", description: "Notes" }),
      newTask({ key: "child", title: "c", parentKey: "parent", rule }),
      newTask({ key: "alone", title: "d", rule, repeatText: "daily" }),
    ];
    const notices: ImportCount[] = [];
    cleanRepeats(tasks, notices, "Todoist");
    expect(tasks.map((t) => t.rule !== null)).toEqual([false, false, false, true]);
    expect(tasks[1]!.description).toBe("Notes\n\nRepeats in Todoist: every day (imported once).");
    expect(tasks[2]!.description).toBe("Repeats in Todoist (imported once).");
    expect(notices.map((n) => n.what)).toEqual(["repeating tasks with subtasks", "repeating subtasks"]);
  });
});

describe("keepPlaceholderText", () => {
  it.each([
    ["see [[import-note:abc|x]]", "see [\\[import-note:abc|x]]"],
    ["{{import-task:t1}}", "{\\{import-task:t1}}"],
    ["![pic](import-file:a.png)", "![pic]\\(import-file:a.png)"],
    ["[[Plans]] {{task:x}} ![a](b.png)", "[[Plans]] {{task:x}} ![a](b.png)"],
  ])("%s", (text, kept) => {
    expect(keepPlaceholderText(text)).toBe(kept);
  });
});

describe("textsAhead", () => {
  const files = (texts: (string | Error)[], reads: number[]): ImportFile[] =>
    texts.map((t, i) => ({
      path: `${i}.md`,
      size: 1,
      bytes: () => Promise.reject(new Error("unused")),
      text: () => {
        reads.push(i);
        return t instanceof Error ? Promise.reject(t) : Promise.resolve(t);
      },
    }));

  it("gives each text in turn, reading each file once and a few ahead", async () => {
    const reads: number[] = [];
    const textAt = textsAhead(files(["a", new Error("bad entry"), "c", "d", "e"], reads), 2);
    expect(await textAt(0)).toBe("a");
    expect(reads).toEqual([1, 2, 0]);
    expect(await textAt(1)).toBeNull();
    expect(await textAt(2)).toBe("c");
    expect(await textAt(3)).toBe("d");
    expect(await textAt(4)).toBe("e");
    expect([...reads].sort()).toEqual([0, 1, 2, 3, 4]);
  });

  it("stops the reading at the file that goes over the cap, even when it was read ahead", async () => {
    const textAt = textsAhead(files(["a", new ImportError(TOO_LARGE), "c"], []), 4);
    expect(await textAt(0)).toBe("a");
    await expect(textAt(1)).rejects.toThrow(TOO_LARGE);
  });
});
