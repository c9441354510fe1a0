import { expect, it } from "vitest";
import { openTestEngine } from "../../../tasks/testing/engine";
import { IMPORT_TYPE, pastImportsKept } from "./existing";

it("keeps the past imports' list until an import record changes", async () => {
  const engine = await openTestEngine();
  const first = pastImportsKept(engine);
  expect(first).toEqual([]);
  await engine.set("task", "t1", { title: "Imported task" });
  expect(pastImportsKept(engine)).toBe(first);

  await engine.set(IMPORT_TYPE, "i1", { source: "todoist", file: "a.zip", created_at: 1000, counts: { tasks: 1 } });
  const second = pastImportsKept(engine);
  expect(second.map((i) => [i.id, i.file, i.counts.tasks])).toEqual([["i1", "a.zip", 1]]);
  await engine.set("note", "n1", { title: "Imported note" });
  expect(pastImportsKept(engine)).toBe(second);

  await engine.set(IMPORT_TYPE, "i1", { file: "b.zip" });
  expect(pastImportsKept(engine).map((i) => i.file)).toEqual(["b.zip"]);
});
