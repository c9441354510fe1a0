import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { zonedInstant } from "../../../lib/dates/zones";
import { buildWorkLog, unionLength, zonedIso, type WorkLogInput, type WorkLogTaskInput } from "./build";
import { duration, logSection, renderWorkLog, workLogFileName, workLogSlug } from "./render";

const TZ = "America/New_York";
const at = (date: string, time: string) => zonedInstant(date, time, TZ);

function task(id: string, spans: [string, string, number][], extra: Partial<WorkLogTaskInput> = {}): WorkLogTaskInput {
  return {
    id,
    title: `Task ${id}`,
    parentId: null,
    done: false,
    doneAt: null,
    status: "open",
    column: null,
    priority: 4,
    effort: null,
    sprint: null,
    due: null,
    description: "",
    subtasks: [],
    routine: null,
    note: null,
    spans: spans.map(([d, t, m], i) => ({ id: `${id}-${i}`, start: at(d, t), end: at(d, t) + m * 60_000, kind: "block" })),
    ...extra,
  };
}

const base = (tasks: WorkLogTaskInput[], extra: Partial<WorkLogInput> = {}): WorkLogInput => ({
  project: { id: "p", name: "Client | Site", archived: false },
  tasks,
  from: "2025-03-08",
  to: "2025-03-10",
  tz: TZ,
  sprint: null,
  includeSubtasks: true,
  now: at("2025-03-20", "12:00"),
  ...extra,
});

describe("the work log", () => {
  it("reads durations and slugs", () => {
    expect(duration(65)).toBe("1 h 05 min (1.08 h)");
    expect(workLogSlug("Ça va? 2025!")).toBe("ca-va-2025");
    expect(workLogSlug("!!!")).toBe("project");
    expect(workLogSlug("a".repeat(59) + " b")).toBe("a".repeat(59));
    expect(workLogFileName({ project: { id: "p", name: "Ça va? 2025!", archived: false }, from: "2025-03-01", to: "2025-03-07" })).toBe("hollyvane-ca-va-2025-2025-03-01_2025-03-07.md");
    expect(unionLength([[0, 10], [5, 20], [30, 40]])).toBe(30);
  });

  it("counts two tasks in one hour once in the total and fully for each task", () => {
    const log = buildWorkLog(base([task("a", [["2025-03-10", "09:00", 60]]), task("b", [["2025-03-10", "09:00", 60]])]));
    expect(log.calendarMinutes).toBe(60);
    expect(log.tasks.map((t) => t.minutesInRange)).toEqual([60, 60]);
    const md = renderWorkLog(log, new Map());
    expect(md).toContain("Per-task times can overlap; the total counts each minute once.");
    expect(md.startsWith("# Work log: Client | Site\n")).toBe(true);
    expect(md).toContain("| 2025-03-10 (Mon) | 60 | 1.00 | Task a; Task b |");
  });

  it("lists a block past midnight once and splits its minutes between the days", () => {
    const log = buildWorkLog(base([task("a", [["2025-03-08", "23:00", 90]], { title: "Night | shift" })]));
    expect(log.entries).toHaveLength(1);
    expect(log.days.map((d) => [d.date, d.minutes])).toEqual([["2025-03-08", 60], ["2025-03-09", 30]]);
    const md = renderWorkLog(log, new Map());
    expect(md).toContain("| 2025-03-08 | 23:00 | 2025-03-09 00:30 | 90 | Night \\| shift | block |");
  });

  it("counts up to the current minute during the range's last day", () => {
    const now = at("2025-03-10", "10:30") + 42_000;
    const log = buildWorkLog(base([task("a", [["2025-03-10", "09:00", 120]])], { now }));
    expect(log.calendarMinutes).toBe(90);
    expect(renderWorkLog(log, new Map())).toContain("- **Counted up to:** 2025-03-10T10:30:00-04:00 (time after this isn't worked yet)");
    expect(zonedIso(at("2025-03-08", "12:00"), TZ)).toBe("2025-03-08T12:00:00-05:00");
  });

  it("quotes a note once, then points back, and skips a log note without the day's heading", () => {
    const note = { id: "n", title: "Plan", kind: "task" as const };
    const log = buildWorkLog(
      base([
        task("a", [["2025-03-10", "09:00", 60]], { note }),
        task("b", [["2025-03-10", "11:00", 30]], { note }),
        task("c", [["2025-03-10", "12:00", 20]], { note: { id: "log", title: "Log", kind: "log", headings: ["2025-03-10"] }, routine: { id: "r", title: "Daily", date: "2025-03-10" } }),
        task("d", [["2025-03-10", "13:00", 10]], { note: { id: "log", title: "Log", kind: "log", headings: ["2025-03-09"] } }),
      ]),
    );
    const md = renderWorkLog(log, new Map([["n", "Line one\n\n![shot](x.png)"], ["log", "# 2025-03-10\nDid it\n## Detail\nmore\n# 2025-03-11\nlater"]]));
    expect(md).toContain("**Note:** “Plan”\n\n> Line one\n>\n> [attachment: shot]");
    expect(md).toContain("**Note:** “Plan”: quoted above, under “Task a”.");
    expect(md).toContain("**Note:** “Log”, this day’s section\n\n> # 2025-03-10\n> Did it\n> ## Detail\n> more\n");
    expect(md.match(/this day’s section/g)).toHaveLength(1);
    expect(logSection("## 2025-03-09\nx", ["2025-03-10"])).toBeNull();
  });

  it("matches the golden file across a DST change", () => {
    const log = buildWorkLog(
      base(
        [
          task("a", [["2025-03-08", "23:30", 180]], { title: "Release", status: "done", doneAt: at("2025-03-09", "09:00"), column: "Shipped", priority: 1, effort: "m" }),
          task("b", [["2025-03-10", "08:00", 65]], { parentId: "a", title: "Notes", description: "First | line\nsecond" }),
        ],
        { now: at("2025-03-11", "08:00") },
      ),
    );
    const md = renderWorkLog(log, new Map());
    const golden = readFileSync(join(import.meta.dirname, "worklog.golden.md"), "utf8");
    expect(md).toBe(golden);
  });
});
