// The features' ladder as the lint holds it: an import from a feature to one
// above it fails, naming the file and the line; one to a feature below it
// passes; and every feature folder is on the ladder once.
import { readdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { ESLint } from "eslint";
import { describe, expect, it } from "vitest";
import { ladderProblems, readLadder } from "../../eslint.ladder.js";

const WEB = resolve(import.meta.dirname, "../..");
const folders = readdirSync(join(WEB, "src/features"), { withFileTypes: true })
  .filter((e) => e.isDirectory())
  .map((e) => e.name);

async function lint(file: string, text: string) {
  const eslint = new ESLint({ cwd: WEB });
  const [result] = await eslint.lintText(text, { filePath: join(WEB, file) });
  return result!.messages.filter((m) => m.ruleId === "import-x/no-restricted-paths").map((m) => ({ line: m.line, message: m.message }));
}

describe("the features' ladder", () => {
  it("refuses tasks importing the calendar above it, at the import's line", async () => {
    const found = await lint("src/features/tasks/components/useProbe.ts", '// Reaching up.\nimport { useCalendars } from "../../calendar";\n\nexport const useProbe = useCalendars;\n');
    expect(found).toEqual([{ line: 2, message: expect.stringContaining("features/tasks sits below it on the ladder (src/features/ladder.json)") }]);
  }, 60_000);

  it("lets a feature import the features below it", async () => {
    const found = await lint("src/features/calendar/components/useProbe.ts", 'import { useTaskCalendars } from "../../tasks";\nimport { PageHint } from "../../hints";\n\nexport const probe = [useTaskCalendars, PageHint];\n');
    expect(found).toEqual([]);
  }, 60_000);

  it("holds every feature folder once", () => {
    expect(readLadder(WEB).toSorted()).toEqual(folders.toSorted());
  });

  it("names a folder left off it, a name without a folder and a name given twice", () => {
    expect(ladderProblems(["tasks", "notes", "tasks", "ghost"], ["tasks", "notes", "boards"])).toEqual([
      "features/boards is not on the ladder: put it in src/features/ladder.json above every feature it imports",
      'src/features/ladder.json names "ghost", which is no folder of src/features',
      'src/features/ladder.json names "tasks" twice',
    ]);
    expect(ladderProblems({ tasks: 1 }, ["tasks"])).toEqual(["src/features/ladder.json must be a list of feature names"]);
  });
});
