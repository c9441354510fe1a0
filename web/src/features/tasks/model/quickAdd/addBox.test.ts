import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { setDatePreferences } from "../../../../lib/dates/format";
import { openTestEngine } from "../../testing/engine";
import { activeProjects } from "../records/queries";
import { createProject } from "../writes/projects";
import { parseAddBox, whereLabel, withContextSprint } from "./addBox";
import { hashQueryAt, insertProject, matchProject, projectSuggestions, projectToken } from "./projects";

const TODAY = "2025-06-11";
const NOW = "15:00";
const projects = ["Family", "Home improvement", "Work", "Homework", "Side Work", "Garden", "Gym"].map((name, i) => ({ id: `p${i}`, name }));

beforeAll(() => setDatePreferences({ timeFormat: "24h", dateFormat: "iso", locale: "en-GB" }));
afterAll(() => setDatePreferences({ timeFormat: "locale", dateFormat: "locale", locale: undefined }));

describe("projects after #", () => {
  it.each([
    ["family", "p0"],
    ["HomeImprovement", "p1"],
    ["home", null],
    ["homew", "p3"],
    ["gard", "p5"],
    ["nope", null],
  ])("%s matches %s", (typed, id) => {
    expect(matchProject(projects, typed)?.id ?? null).toBe(id);
  });

  it("ranks names that start with the query, then a word, then anywhere, in project order", () => {
    expect(projectSuggestions(projects, "wor").map((p) => p.name)).toEqual(["Work", "Side Work", "Homework"]);
    expect(projectSuggestions(projects, "").map((p) => p.name)).toHaveLength(6);
    expect(projectSuggestions(projects, "homei").map((p) => p.name)).toEqual(["Home improvement"]);
    expect(projectSuggestions(projects, "zzz")).toEqual([]);
  });

  it.each([
    ["Call #Fa", 8, { start: 5, query: "Fa", quote: null }],
    ["#", 1, { start: 0, query: "", quote: null }],
    ["Fix #'Home imp", 14, { start: 4, query: "Home imp", quote: "'" }],
    ["Fix #'Home' x", 13, null],
    ["a#b", 3, null],
    ["#Work now", 9, null],
  ])("%s at %i", (text, caret, expected) => {
    expect(hashQueryAt(text, caret)).toEqual(expected);
  });

  it("writes the chosen project back, quoted when it has spaces", () => {
    expect(projectToken("Work")).toBe("#Work");
    expect(projectToken("Home improvement")).toBe('#"Home improvement"');
    expect(projectToken('The "big" one')).toBe("#'The \"big\" one'");
    const text = "Call #Fa tomorrow";
    expect(insertProject(text, hashQueryAt(text, 8)!, 8, "Family")).toEqual({ text: "Call #Family tomorrow", caret: 13 });
    const quoted = "Fix #'Home im' door";
    expect(insertProject(quoted, hashQueryAt(quoted, 12)!, 12, "Home improvement")).toEqual({ text: 'Fix #"Home improvement" door', caret: 24 });
  });
});

describe("the add box", () => {
  it("shows chips in order and builds the input with the view's defaults", () => {
    const r = parseAddBox("Call mom tomorrow 3pm for 30m p1 ~m ~0 #Family", projects, TODAY, { projectId: "p2", due: TODAY }, NOW);
    expect(r.chips.map((c) => [c.kind, c.label])).toEqual([
      ["when", "Tomorrow 15:00"],
      ["duration", "30 min"],
      ["priority", "P1"],
      ["effort", "Size M"],
      ["noxp", "No XP"],
      ["project", "#Family"],
    ]);
    expect(r.input).toEqual({ title: "Call mom", due: "2025-06-12", dueTime: "15:00", duration: 30, priority: 1, projectId: "p0", effort: "m", noXp: true });
    expect(parseAddBox("Buy milk", projects, TODAY, { projectId: "p2", due: TODAY }, NOW).input).toEqual({
      title: "Buy milk",
      due: TODAY,
      dueTime: null,
      duration: null,
      projectId: "p2",
    });
  });

  it("marks a missing project and a past date, and makes no task without a title", () => {
    const r = parseAddBox("Late yesterday #Nowhere", projects, TODAY, {}, NOW);
    expect(r.chips).toEqual([
      { kind: "when", label: "Yesterday (past)" },
      { kind: "project", label: "#Nowhere (no such project)", warn: true, missing: "Nowhere" },
    ]);
    expect(r.input?.projectId).toBeUndefined();
    expect(parseAddBox("tomorrow p2", projects, TODAY, {}, NOW).input).toBeNull();
  });

  it("describes a routine instead of the date", () => {
    const r = parseAddBox("Running every tue wed fri sat sun 7am for 40m", projects, TODAY, {}, NOW);
    expect(r.chips).toEqual([{ kind: "repeat", label: "Routine: Tue, Wed, Fri, Sat, Sun · 07:00 · 40 min" }]);
    expect(parseAddBox("Water after 3 days", projects, TODAY, {}, NOW).chips[0]?.label).toBe("Routine: 3 days after the last one");
  });

  it("says where the task goes, and gives it the context's sprint only when it may", async () => {
    const engine = await openTestEngine();
    const home = await createProject(engine, "Home");
    const work = await createProject(engine, "Work");
    await engine.set("setting", "tasks", { default_project: work });
    await engine.set("sprint", "sprint-all-2025-06-09", { board_id: "all", name: "S1" });
    await engine.set("sprint", "board-sprint", { board_id: home, name: "Old" });
    const box = (text: string) => parseAddBox(text, activeProjects(engine), TODAY, {}, NOW);

    const plain = box("Tidy up");
    expect(whereLabel(engine, plain.input!, TODAY, plain.chips)).toBe("Work");
    const dated = box("Tidy up fri #Home");
    expect(whereLabel(engine, dated.input!, TODAY, dated.chips)).toBe("Home");
    expect(whereLabel(engine, { title: "x", projectId: null, due: "2025-06-12" }, TODAY, [])).toBe("Inbox · Tomorrow");
    const routine = box("Stretch daily #Home");
    expect(whereLabel(engine, routine.input!, TODAY, routine.chips)).toBe("Routines · Home");

    const input = { title: "x", projectId: work };
    expect(withContextSprint(engine, input, { projectId: home, sprintId: "sprint-all-2025-06-09" }).sprintId).toBe("sprint-all-2025-06-09");
    expect(withContextSprint(engine, input, { projectId: home, sprintId: "board-sprint" }).sprintId).toBeUndefined();
    expect(withContextSprint(engine, { title: "x", projectId: home }, { projectId: home, sprintId: "board-sprint" }).sprintId).toBe("board-sprint");
  });
});
