// Crafted exports that made the readers search again from every position of
// a line, which took minutes: a megabyte of each reads in well under a
// second. The bound is loose on purpose: it tells a hang from a reading.
import { describe, expect, it } from "vitest";
import { csvOf } from "../../testing/sampleFiles";
import type { ImportFile } from "../archive/openFiles";
import type { ImportBundle } from "../bundle";
import { readNotion } from "./notion";
import { readObsidian } from "./obsidian";
import { readTickTick } from "./ticktick";
import { readTodoist } from "./todoist";

const MB = 1 << 20;
const ctx = { today: "2026-05-06", tz: "Europe/Berlin", tasks: true };

const fileOf = (path: string, text: string): ImportFile => ({
  path,
  size: text.length,
  bytes: () => Promise.resolve(new TextEncoder().encode(text)),
  text: () => Promise.resolve(text),
});

/** About `size` characters of `unit` over and over. */
const repeated = (unit: string, size: number): string => unit.repeat(Math.ceil(size / unit.length));
/** Runs of backquotes, each longer than the one before, so none closes. */
const growingRuns = (size: number): string => {
  const runs: string[] = [];
  for (let n = 1, total = 0; total < size; total += n + 1, n++) runs.push("`".repeat(n));
  return runs.join("a");
};

/** One line of each shape, together about `size` characters. */
function craftedNote(size: number): string {
  const shapes = [
    (n: number) => repeated("![](", n),
    (n: number) => repeated("[[a", n),
    (n: number) => repeated("[a](", n),
    (n: number) => repeated("[", n),
    (n: number) => repeated("![[", n),
    (n: number) => repeated("![a](<", n),
    (n: number) => repeated("[a](b ", n),
    growingRuns,
    // Task lines: a long blank before a line separator, unclosed fields, links in the title.
    (n: number) => `- [ ] ${" ".repeat(n)}x\u2028y`,
    (n: number) => `- [ ] a ${repeated("[repeat:: ", n / 2)}${repeated("[priority:: ", n / 2)}`,
    (n: number) => `- [ ] ${repeated("[a](", n)}`,
  ];
  return shapes.map((shape) => shape(size / shapes.length)).join("\n");
}

/**
 * Milliseconds of processor time the reading takes, after a small one has
 * loaded and warmed the code. Processor time, not the clock's: other suites
 * running beside this one slow the clock, not the work.
 */
async function timed(read: (size: number) => Promise<ImportBundle>): Promise<number> {
  await read(MB / 64);
  const before = process.cpuUsage();
  await read(MB);
  const used = process.cpuUsage(before);
  return (used.user + used.system) / 1000;
}

const id = "0123456789abcdef0123456789abcdef";

describe("a megabyte of crafted text", () => {
  it.each<[string, (size: number) => Promise<ImportBundle>]>([
    ["an Obsidian note", (size) => readObsidian([fileOf("Long.md", craftedNote(size))], ctx)],
    ["a Notion page", (size) => readNotion([fileOf(`Long ${id}.md`, craftedNote(size))], ctx)],
    [
      "Notion dates",
      (size) =>
        readNotion(
          [fileOf(`Tasks ${id}.csv`, csvOf([["Name", "Due"], ["a", "May 8, 2026"], ["b", `May 8 ${" ".repeat(size / 2)}x`], ["c", repeated("(GMT ", size / 2)]]))],
          ctx,
        ),
    ],
    [
      "a Todoist comment and name",
      (size) =>
        readTodoist(
          [
            fileOf(
              `Home${" ".repeat(size / 8)}x (2).csv`,
              csvOf([
                ["TYPE", "CONTENT", "DATE"],
                ["task", "a", `May 8 ${" ".repeat(size / 4)}x`],
                ["note", repeated("[[file {", size / 2), ""],
              ]),
            ),
          ],
          ctx,
        ),
    ],
    [
      "a TickTick checklist",
      (size) =>
        readTickTick(
          [
            fileOf(
              "backup.csv",
              csvOf([
                ["List Name", "Title", "Kind", "Content"],
                ["Home", "Pack", "CHECKLIST", `☐${" ".repeat(size / 2)}x\u2028y\n- [ ]${" ".repeat(size / 2)}x\u2028y`],
              ]),
            ),
          ],
          ctx,
        ),
    ],
  ])("%s takes well under a second to read", async (_name, read) => {
    expect(await timed(read)).toBeLessThan(1000);
  });
});
