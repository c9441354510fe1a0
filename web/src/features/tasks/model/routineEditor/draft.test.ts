import { describe, expect, it } from "vitest";
import { describeRule } from "../recurrence/describe";
import type { Routine } from "../routines/routine";
import {
  changesOf,
  draftOf,
  duplicateDraft,
  endKind,
  hasChanges,
  newDraft,
  ordinalEntry,
  setAnchor,
  setEnds,
  setFreq,
  setInterval,
  setMonthlyMode,
  setStart,
  shownDays,
  toggleDay,
} from "./draft";

const WEDNESDAY = "2025-01-08";

describe("the routine draft", () => {
  it("a new routine on a Wednesday repeats weekly on Wednesday; monthly takes the start's day", () => {
    const draft = newDraft(WEDNESDAY);
    expect(draft.rule).toEqual({ freq: "weekly", interval: 1, byday: ["WE"] });
    expect(draft).toMatchObject({ time: "09:00", duration: 30, priority: 4, anchor: "due", title: "", noteMode: "none", noteId: null, templateNoteId: null, notesFolderId: null });
    expect(setFreq(draft, "monthly").rule).toEqual({ freq: "monthly", interval: 1, bymonthday: 8 });
  });

  it("switching frequency keeps the interval and the end", () => {
    let draft = setInterval(newDraft(WEDNESDAY), 3);
    draft = setEnds(draft, "count", 5);
    for (const freq of ["daily", "monthly", "yearly", "weekly"] as const) {
      draft = setFreq(draft, freq);
      expect(draft.rule).toMatchObject({ freq, interval: 3, count: 5 });
    }
    draft = setEnds(draft, "until", "2025-06-01");
    expect(setFreq(draft, "daily").rule).toEqual({ freq: "daily", interval: 3, until: "2025-06-01" });
  });

  it("weekly keeps its own days across a switch away and back only from weekly", () => {
    const draft = toggleDay(newDraft(WEDNESDAY), "FR");
    expect(setFreq(draft, "weekly").rule.byday).toEqual(["WE", "FR"]);
    expect(setFreq(setFreq(draft, "daily"), "weekly").rule.byday).toEqual(["WE"]);
  });

  it.each([
    ["due", ["WE"]],
    ["done", []],
  ] as const)("unchecking the last day with anchor %s leaves %j", (anchor, days) => {
    const draft = toggleDay({ ...newDraft(WEDNESDAY), anchor }, "WE");
    expect(shownDays(draft)).toEqual(days);
  });

  it.each([
    ["2024-01-29", "-1MO", "last Monday"],
    ["2025-01-08", "2WE", "2nd Wednesday"],
    ["2025-01-31", "-1FR", "last Friday"],
    ["2025-01-01", "1WE", "1st Wednesday"],
  ])("a start on %s offers %s (%s)", (start, entry, words) => {
    expect(ordinalEntry(start)).toBe(entry);
    const draft = setMonthlyMode(setFreq(newDraft(start), "monthly"), "weekday");
    expect(draft.rule.byday).toEqual([entry]);
    expect(draft.rule.bymonthday).toBeUndefined();
    expect(describeRule(draft.rule, { start })).toContain(words);
  });

  it("anchor and start changes snap the start to the rule", () => {
    const draft = newDraft(WEDNESDAY);
    expect(setStart(draft, "2025-01-09").startDate).toBe("2025-01-15");
    const done = setAnchor(toggleDay(draft, "FR"), "done");
    expect(done.anchor).toBe("done");
    expect(setStart(done, "2025-01-09").startDate).toBe("2025-01-10");
  });

  it.each([
    [{}, "never", undefined, 10],
    [{ count: 4 }, "count", undefined, 4],
  ] as const)("ends from %j: count defaults", (ends, _kind, _until, count) => {
    const draft = { ...newDraft(WEDNESDAY), rule: { ...newDraft(WEDNESDAY).rule, ...ends } };
    expect(setEnds(draft, "count").rule.count).toBe(count);
    expect(setEnds(draft, "until").rule).toMatchObject({ until: "2025-02-07" });
    expect(endKind(setEnds(draft, "never").rule)).toBe("never");
    expect(setEnds(draft, "until", "2024-01-01").rule.until).toBe(WEDNESDAY);
    expect(setEnds(draft, "count", 0).rule.count).toBe(1);
  });
});

describe("changes of an edit", () => {
  const routine: Routine = {
    ...({} as Routine),
    id: "r",
    title: "Run",
    projectId: null,
    priority: 4,
    effort: null,
    frog: false,
    noXp: null,
    rule: { freq: "weekly", interval: 1, byday: ["MO", "WE"] },
    startDate: "2025-01-06",
    time: "07:00",
    duration: 40,
    calendarId: null,
    reminders: null,
    subtasks: [{ title: "Shoes" }],
    anchor: "due",
  };

  it("an unchanged draft changes nothing, whatever the byday order or blank checklist items", () => {
    const draft = draftOf(routine);
    expect(changesOf(draft, routine)).toEqual({});
    const shuffled = { ...draft, title: " Run ", rule: { ...draft.rule, byday: ["WE", "MO"] }, subtasks: [{ title: "Shoes" }, { title: "  " }] };
    expect(hasChanges(changesOf(shuffled, routine))).toBe(false);
  });

  it.each([
    [{ title: "Run far" }, { title: "Run far" }],
    [{ priority: 1 }, { priority: 1 }],
    [{ time: null }, { time: null }],
    [{ subtasks: [{ title: "Shoes" }, { title: "Water" }] }, { subtasks: [{ title: "Shoes" }, { title: "Water" }] }],
    [{ noteMode: "each" as const, templateNoteId: "tpl-one-on-one" }, { noteMode: "each", templateNoteId: "tpl-one-on-one" }],
    [{ noteMode: "shared" as const, noteId: "n1", notesFolderId: "f1" }, { noteMode: "shared", noteId: "n1", notesFolderId: "f1" }],
    [{ reminders: [] }, { reminders: [] }],
    [{ reminders: [{ minutes: 10, method: "popup" as const }] }, { reminders: [{ minutes: 10, method: "popup" }] }],
  ])("%j gives %j", (patch, changes) => {
    expect(changesOf({ ...draftOf(routine), ...patch }, routine)).toEqual(changes);
  });

  it("rules compare field by field, absent as null", () => {
    const draft = draftOf(routine);
    expect(changesOf(setEnds(draft, "count", 3), routine).rule).toEqual({ ...routine.rule, count: 3 });
    expect(changesOf(setInterval(draft, 2), routine)).toHaveProperty("rule");
  });

  it("a duplicate is a copy starting today, or on a later start", () => {
    expect(duplicateDraft(routine, "2025-03-01")).toMatchObject({ title: "Run (copy)", startDate: "2025-03-01" });
    expect(duplicateDraft(routine, "2025-01-01").startDate).toBe("2025-01-06");
  });
});
