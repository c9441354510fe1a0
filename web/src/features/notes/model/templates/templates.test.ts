import { describe, expect, it } from "vitest";
import { DEFAULT_TEMPLATES, defaultTemplateId } from "./defaults";
import { fillTemplate, hasPlaceholder } from "./variables";
import { logNoteId, occurrenceNoteId, previousOccurrence } from "./routineIds";
import { panesAfterDiscard, passesDiscardTest, readFreshList, withFresh, type DiscardFacts } from "./freshNotes";
import { hashId } from "../../../../core/data/hashId";

describe("default templates", () => {
  it("are the eight, with their ids and the lines that end in a space", () => {
    expect(DEFAULT_TEMPLATES.map((t) => defaultTemplateId(t.slug))).toEqual([
      "tpl-meeting-notes",
      "tpl-sprint-planning",
      "tpl-sprint-retro",
      "tpl-one-on-one",
      "tpl-weekly-review",
      "tpl-daily-journal",
      "tpl-workout-log",
      "tpl-project-brief",
    ]);
    const lastLines = DEFAULT_TEMPLATES.map((t) => t.text.split("\n").at(-1));
    expect(lastLines).toEqual(["- [ ] ", "- ", "- ", "- [ ] ", "3. ", "Morning: · Afternoon: · Evening:", "Notes:", "- "]);
    expect(DEFAULT_TEMPLATES[0]!.text.startsWith("**When:** {{date}}, {{time}}\n**Project:** {{project}}\n**Attendees:**\n\n## Agenda")).toBe(true);
    expect(DEFAULT_TEMPLATES[6]!.text).toContain("| Exercise | Sets × reps | Weight |\n| --- | --- | --- |\n|  |  |  |\n");
    expect(DEFAULT_TEMPLATES[5]!.text).toContain("## Notes\n\n\n## Grateful for");
  });
});

describe("filling templates", () => {
  it.each([
    ["{{date}} and {{ today }}", { date: "May 2, 2026", today: "May 2, 2026" }, "May 2, 2026 and May 2, 2026"],
    ["{{unknown}} {{ }} {{date", { date: "x" }, "{{unknown}} {{ }} {{date"],
    ["**Last time:** {{previous}}", {}, "**Last time:** —"],
    ["**Last time:** {{previous}}", { previous: "" }, "**Last time:** —"],
    ["**Last time:** {{previous}}", { previous: "[[1:1 · May 1]]" }, "**Last time:** [[1:1 · May 1]]"],
    ["{{project}}|", {}, "|"],
    ["$& {{title}}", { title: "$1 $&" }, "$& $1 $&"],
  ])("%s", (text, values, filled) => {
    expect(fillTemplate(text, values)).toBe(filled);
  });

  it("knows a title with a placeholder", () => {
    expect(hasPlaceholder("Standup {{date}}")).toBe(true);
    expect(hasPlaceholder("Standup {{soon}}")).toBe(false);
  });
});

describe("routine note ids", () => {
  it("keep a short routine id and hash a long one", () => {
    expect(occurrenceNoteId("r1", "2026-05-02")).toBe("note-occ-r1-20260502");
    expect(logNoteId("r1")).toBe("note-log-r1");
    const long = "r".repeat(60);
    const id = occurrenceNoteId(long, "2026-05-02");
    expect(id).toBe(`note-occ-h${hashId(long)}-20260502`);
    expect(id).toMatch(/^note-occ-h[0-9a-f]{16}-20260502$/);
    expect(logNoteId(long)).toBe(`note-log-h${hashId(long)}`);
    expect(logNoteId("x".repeat(55))).toBe(`note-log-${"x".repeat(55)}`);
    expect(logNoteId("x".repeat(56))).toMatch(/^note-log-h[0-9a-f]{16}$/);
    // 9 + 46 + 9 = 64 fits exactly; one more is hashed.
    expect(occurrenceNoteId("y".repeat(46), "2026-01-01")).toHaveLength(64);
    expect(occurrenceNoteId("y".repeat(47), "2026-01-01")).toMatch(/^note-occ-h/);
  });

  it("find the previous occurrence among earlier dates only", () => {
    const ids = ["note-occ-r1-20260501", "note-occ-r1-20260420", "note-occ-r1-20260502", "note-occ-r10-20260501", "note-occ-r1-2026050x"];
    expect(previousOccurrence(ids, "r1", "2026-05-02")).toBe("note-occ-r1-20260501");
    expect(previousOccurrence(ids, "r1", "2026-04-20")).toBeNull();
  });
});

describe("fresh notes", () => {
  const untouched: DiscardFacts = {
    liveNote: true,
    isTemplate: false,
    storedTitle: "Untitled 2",
    titleDraft: null,
    bodyText: "  \n",
    liveTasks: 0,
    bodyAhead: false,
    changedSinceMarked: false,
  };

  it.each([
    [{}, true],
    [{ storedTitle: " untitled " }, true],
    [{ titleDraft: "Plans" }, false],
    [{ titleDraft: "Untitled" }, true],
    [{ storedTitle: "Untitled two" }, false],
    [{ bodyText: "x" }, false],
    [{ bodyText: undefined }, false],
    [{ liveTasks: 1 }, false],
    [{ isTemplate: true }, false],
    [{ liveNote: false }, false],
    [{ bodyAhead: true }, false],
    [{ changedSinceMarked: true }, false],
  ] as const)("%o → discard %s", (change, discard) => {
    expect(passesDiscardTest({ ...untouched, ...change })).toBe(discard);
  });

  it.each([
    ["its pane goes back to the note it showed before", { pane: "p1", previous: "A" }, ["A"], [{ pane: "p1", noteId: "A" }]],
    ["a trashed earlier note is not shown again", { pane: "p1", previous: "A" }, [], [{ pane: "p1", noteId: null }]],
    ["a pane that showed nothing before shows nothing", { pane: "p1", previous: null }, ["A"], [{ pane: "p1", noteId: null }]],
    ["a note moved to another pane leaves that pane empty", { pane: "p9", previous: "A" }, ["A"], [{ pane: "p1", noteId: null }]],
    ["without a remembered pane", null, ["A"], [{ pane: "p1", noteId: null }]],
  ] as const)("after a discard: %s", (_, origin, live, want) => {
    const panes = { p1: { noteId: "N" }, p2: { noteId: "B" } };
    expect(panesAfterDiscard(panes, "N", origin, (id) => (live as readonly string[]).includes(id))).toEqual(want);
  });

  it("keeps at most the twenty newest ids and reads anything", () => {
    let list: string[] = [];
    for (let i = 0; i < 25; i++) list = withFresh(list, `n${i}`);
    expect(list).toHaveLength(20);
    expect(list[0]).toBe("n5");
    expect(readFreshList(JSON.stringify(list))).toEqual(list);
    expect(readFreshList("{")).toEqual([]);
    expect(readFreshList('{"a":1}')).toEqual([]);
    expect(readFreshList('["a", 1, "", "a"]')).toEqual(["a"]);
  });
});
