import { describe, expect, it } from "vitest";
import { seededRandom, testSeed } from "../../../../lib/random";
import { parseQuickAdd, parseTypedDate, type QuickAddFeature } from "./parse";

// Wednesday.
const TODAY = "2025-06-11";
const NOW = "15:00";
const parse = (text: string, ignore: QuickAddFeature[] = []) => parseQuickAdd(text, TODAY, NOW, new Set(ignore));

describe("quick add", () => {
  it.each([
    ["Call mom tomorrow 3pm p1 #Family", { title: "Call mom", due: "2025-06-12", time: "15:00", priority: 1, project: "Family" }],
    ["Pay rent every month on the 1st", { title: "Pay rent", due: "2025-07-01", repeat: { every: 1, unit: "month", from: "due", month_day: 1 } }],
    ["Review at 9", { title: "Review", due: "2025-06-12", time: "09:00" }],
    ["Dinner tonight at 8", { title: "Dinner", due: TODAY, time: "20:00" }],
    ["Meeting 10pm-1am", { title: "Meeting", due: TODAY, time: "22:00", duration: 180 }],
    ["Run for 1h30 tomorrow 7am", { title: "Run", due: "2025-06-12", time: "07:00", duration: 90 }],
    ["Weekly review", { title: "Weekly review", due: null, repeat: null }],
    ["Trip may 3 to june 5", { title: "Trip may 3 to", due: "2026-06-05" }],
    ["#'Home improvement' fix door", { title: "fix door", project: "Home improvement" }],
    ["Call 5", { title: "Call 5", due: null, time: null }],
    [
      "Running every tue wed fri sat sun 7am for 40m",
      { title: "Running", time: "07:00", duration: 40, due: "2025-06-13", repeat: { every: 1, unit: "week", from: "due", weekdays: [0, 2, 3, 5, 6] } },
    ],
  ])("%s", (text, expected) => {
    expect(parse(text)).toMatchObject(expected);
  });

  it.each([
    // Dates: rules 5 to 17.
    ["x today", "2025-06-11"],
    ["x tod", "2025-06-11"],
    ["x yesterday", "2025-06-10"],
    ["x tmrw", "2025-06-12"],
    ["x next fri", "2025-06-13"],
    ["x on wed", "2025-06-18"],
    ["x wednesday", "2025-06-11"],
    ["x thurs", "2025-06-12"],
    ["x next week", "2025-06-16"],
    ["x next month", "2025-07-01"],
    ["x this weekend", "2025-06-14"],
    ["x in 3 days", "2025-06-14"],
    ["x in a week", "2025-06-18"],
    ["x in 1 month", "2025-07-11"],
    ["x jan 5", "2026-01-05"],
    ["x 15th sept", "2025-09-15"],
    ["x june 11", "2025-06-11"],
    ["x 2025-12-24", "2025-12-24"],
    ["x this afternoon", "2025-06-11"],
  ])("%s is due %s", (text, due) => {
    expect(parse(text)).toMatchObject({ title: "x", due });
  });

  it.each([
    // Words that are no date keep their place in the title.
    ["Buy 2025-02-30 stamps", "Buy 2025-02-30 stamps"],
    ["Renew 1999-01-01", "Renew 1999-01-01"],
    ["feb 30 party", "feb 30 party"],
    ["Fri night drinks", "Fri night drinks"],
    ["Daily standup", "Daily standup"],
    ["Remind him after other week", "Remind him after other week"],
    ["Pick up # sign", "Pick up # sign"],
    ['Read #"" now', 'Read #"" now'],
    ["lunch at noonish", "lunch at noonish"],
    ["noon walk", "noon walk"],
    ["from 9 walk", "from 9 walk"],
  ])("%s keeps its title", (text, title) => {
    expect(parse(text).title).toBe(title);
  });

  it.each([
    // Times and ranges.
    ["x at 3pm", "15:00", null, TODAY],
    ["x 3 pm", "15:00", null, TODAY],
    ["x by 5pm", "17:00", null, TODAY],
    ["x at 2", "02:00", null, "2025-06-12"],
    ["x 9:30", "09:30", null, "2025-06-12"],
    ["x 11-1pm", "11:00", 120, "2025-06-12"],
    ["x 9am-5", "09:00", 480, "2025-06-12"],
    ["x at 9-11", "09:00", 120, "2025-06-12"],
    ["x from 4 to 6pm", "16:00", 120, TODAY],
    ["x 4pm to 6", "16:00", 120, TODAY],
    ["x 11pm-1 am", "23:00", 120, TODAY],
    ["x tomorrow noon", "12:00", null, "2025-06-12"],
    ["x at midnight", "00:00", null, "2025-06-12"],
    ["x this evening at 7", "19:00", null, TODAY],
    ["x tomorrow afternoon", "14:00", null, "2025-06-12"],
    ["x tomorrow evening at 6", "18:00", null, "2025-06-12"],
    ["x tonight", "20:00", null, TODAY],
    ["x tonight at 9-11", "21:00", 120, TODAY],
    ["x tonight 9-11", "20:00", null, TODAY, "x 9-11"],
    ["x tomorrow morning at 9", "09:00", null, "2025-06-12"],
    ["x 23:00-01:00", "23:00", 120, TODAY],
    ["x for an hour", null, 60, null],
    ["x for 2 h 15 min", null, 135, null],
    ["x for 1.5 hours", null, 90, null],
    ["x for 45 mins", null, 45, null],
  ])("%s → %s for %s on %s", (text, time, duration, due, title = "x") => {
    expect(parse(text)).toMatchObject({ title, time, duration, due });
  });

  it("refuses a zero-length range and lengths outside a day", () => {
    expect(parse("x 9am-9am").title).toBe("x 9am-9am");
    expect(parse("x for 25h").title).toBe("x for 25h");
    expect(parse("x for 0 min").title).toBe("x for 0 min");
  });

  it("reads sizes, XP, priority and quoted projects", () => {
    expect(parse("Plan ~xl ~0 P3 #“Side project” now")).toMatchObject({ title: "Plan now", effort: "xl", noXp: true, priority: 3, project: "Side project" });
    expect(parse("a #'unclosed quote b")).toMatchObject({ title: "a", project: "unclosed quote b" });
    expect(parse("a #'x' b #Work")).toMatchObject({ title: "a b", project: "Work" });
  });

  it("schedules a routine on its first date, the next one when today's time has passed", () => {
    expect(parse("Stretch every wed at 7am")).toMatchObject({ due: "2025-06-18", time: "07:00" });
    expect(parse("Stretch every wed at 7pm")).toMatchObject({ due: TODAY, time: "19:00" });
    expect(parse("Water daily plants")).toMatchObject({ title: "Water plants", due: TODAY });
  });

  it("leaves the words of a turned-off feature in the title", () => {
    expect(parse("Lunch tomorrow", ["when"])).toMatchObject({ title: "Lunch tomorrow", due: null });
    expect(parse("Call p1 #Family", ["priority", "project"])).toMatchObject({ title: "Call p1 #Family", priority: null, project: null });
    expect(parse("Gym every day for 1h", ["repeat", "duration"])).toMatchObject({ title: "Gym every day for 1h", repeat: null, duration: null });
    expect(parse("Gym 9am-10am", ["duration"])).toMatchObject({ title: "Gym", time: "09:00", duration: null });
  });

  it("reads the title as typed when every feature is off, white space collapsed", () => {
    const all: QuickAddFeature[] = ["when", "priority", "effort", "noxp", "repeat", "project", "duration"];
    const seed = testSeed("quick add title property");
    const random = seededRandom(seed);
    const words = ["tomorrow", "p1", "#Home", "~s", "~0", "every", "day", "at", "9", "3pm", "for", "1h", "Call", "mom", "“x”", "in", "2", "weeks", "10-11", "noon"];
    for (let n = 0; n < 200; n++) {
      const parts = Array.from({ length: random.int(0, 8) }, () => random.pick(words));
      const text = parts.map((w) => w + random.pick([" ", "  ", "\t", " \n "])).join("");
      expect(parseQuickAdd(text, TODAY, NOW, new Set(all)).title, `seed ${seed}: ${JSON.stringify(text)}`).toBe(parts.join(" "));
    }
  });
});

describe("typed dates", () => {
  it.each([
    ["fri", "2025-06-13", null, ""],
    ["oct 15", "2025-10-15", null, ""],
    ["in 2 weeks", "2025-06-25", null, ""],
    ["noon", "2025-06-12", "12:00", ""],
    ["tomorrow 9am for 30m", "2025-06-12", "09:00", ""],
    ["soonish", null, null, "soonish"],
    ["daily", TODAY, null, ""],
  ])("%s", (text, due, time, rest) => {
    expect(parseTypedDate(text, TODAY, NOW)).toMatchObject({ due, time, rest });
  });
});
