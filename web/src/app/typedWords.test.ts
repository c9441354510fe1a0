// Every reader of typed, imported or addressed text keeps the names that all
// objects inherit ("constructor", "__proto__", …) as plain text: no crash,
// no field set from what the word table inherits.
import { describe, expect, it } from "vitest";
import { parseQuery, queryProblems } from "../features/boards";
import { testContext } from "../features/boards/testing/context";
import { readImportSource } from "../features/import";
import { csvOf, zippedFiles } from "../features/import/testing/sampleFiles";
import { describeRepeat, parseAddBox, parseQuickAdd, parseRepeatWords, parseRRule, parseTypedDate } from "../features/tasks";
import { keysLabel, normaliseKey } from "../lib/keymap";
import { projectColourOf } from "../lib/theme/projectColours";
import { loginErrorMessage } from "./boot/loginMessages";

const WORDS = ["constructor", "__proto__", "toString", "hasOwnProperty", "valueOf"];
// A Wednesday.
const TODAY = "2026-05-06";
const NOW = "12:00";
const NOTHING_READ = { due: null, time: null, duration: null, priority: null, project: null, repeat: null, effort: null, noXp: null };

const TODOIST = ["TYPE", "CONTENT", "DESCRIPTION", "PRIORITY", "INDENT", "AUTHOR", "RESPONSIBLE", "DATE", "DATE_LANG", "TIMEZONE"];

async function todoistTask(date: string) {
  const files = await zippedFiles({ "Home.csv": csvOf([TODOIST, ["task", "Water plants", "", "4", "1", "", "", date, "en", ""]]) });
  const bundle = await readImportSource("todoist", files, { today: TODAY, tz: "Europe/Berlin" });
  return bundle.tasks[0]!;
}

async function obsidianTask(line: string) {
  const files = await zippedFiles({ "Vault/List.md": `${line}\n` });
  const bundle = await readImportSource("obsidian", files, { today: TODAY, tz: "Europe/Berlin" });
  return bundle.tasks[0]!;
}

describe.each(WORDS)("the inherited name %s is kept as text", (word) => {
  it("by quick add, wherever it stands", () => {
    for (const text of [`water plants every ${word}`, `every ${word} task`, `read ${word} notes`, `x ${word}`, `x in 2 ${word}`, `${word}`, `x every 2 ${word}`, `x every other ${word}`, `x after 3 ${word}`]) {
      expect(parseQuickAdd(text, TODAY, NOW), text).toEqual({ title: text, ...NOTHING_READ });
    }
  });

  it("by the add box, with no chip and the whole text as the title", () => {
    for (const text of [`water plants every ${word}`, `read ${word} notes`, `x in 2 ${word}`]) {
      const read = parseAddBox(text, [], TODAY, {}, NOW);
      expect(read.chips, text).toEqual([]);
      expect(read.input, text).toEqual({ title: text, due: null, dueTime: null, duration: null });
    }
  });

  it("by the repeat words and an RRULE", () => {
    for (const tokens of [[word], ["every", word], ["every", "2", word], ["every", "other", word], ["after", "2", word]]) {
      expect(parseRepeatWords(tokens, 0), tokens.join(" ")).toBeNull();
    }
    expect(parseRRule(`FREQ=DAILY;${word}=1`)).toBeNull();
  });

  it("by a date typed alone", () => {
    expect(parseTypedDate(`in 2 ${word}`, TODAY, NOW)).toEqual({ due: null, time: null, duration: null, rest: `in 2 ${word}` });
    expect(parseTypedDate(word, TODAY, NOW)).toEqual({ due: null, time: null, duration: null, rest: word });
  });

  it("by the board's query: a search, not a filter", () => {
    const context = testContext();
    expect(parseQuery(`${word}:x`, context, "all")).toMatchObject({ search: `${word}:x`, efforts: [], boards: [] });
    expect(parseQuery(`effort:${word}`, context, "all")).toMatchObject({ search: "", efforts: [], no: [], has: [] });
    const problems = queryProblems(`effort:${word} `, context, false);
    expect(problems.map((p) => p.message)).toEqual([`effort: doesn’t know “${word}”. It takes s, m, l, xl, open or none.`]);
  });

  it("by the importers' repeat text", async () => {
    const todoist = await todoistTask(`every ${word}`);
    expect(todoist).toMatchObject({ due: null, rule: null, repeatText: null });
    expect(todoist.description).toContain(`Due in Todoist: every ${word}`);
    const obsidian = await obsidianTask(`- [ ] Water 🔁 every ${word}`);
    expect(obsidian.rule).toBeNull();
    expect(obsidian.description).toBe(`Repeats in Obsidian: every ${word} (not a repeat Hollyvane knows)`);
  });

  it("by key texts, stored colours and sign-in codes from the address", () => {
    expect(normaliseKey(word)).toBe(word.toLowerCase());
    expect(keysLabel(`Mod+${word}`, false)).toBe(`Ctrl+${word.charAt(0).toUpperCase()}${word.slice(1).toLowerCase()}`);
    expect(projectColourOf(word).key).toBe("bronze");
    expect(loginErrorMessage(word)).toEqual({ text: `Sign-in didn’t finish (${word}). Try again.`, tone: "problem" });
  });
});

describe("the words around them still work", () => {
  it("reads the real repeat, size and date words", () => {
    expect(describeRepeat(parseQuickAdd("water plants every week", TODAY, NOW).repeat!)).toBe("Every week");
    expect(parseQuickAdd("read notes ~m", TODAY, NOW)).toMatchObject({ title: "read notes", effort: "m" });
    expect(parseQuickAdd("x in 2 weeks", TODAY, NOW)).toMatchObject({ title: "x", due: "2026-05-20" });
    expect(parseQuery("size:small", testContext(), "all").efforts).toEqual(["s"]);
  });
});
