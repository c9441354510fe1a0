// The shell's two forms of cells agree across the real bridge: random cells
// saved as JSON and as columns are stored alike, and the bulk read gives the
// same cells as JSON and as columns.
import { isDeepStrictEqual } from "node:util";
import { describe, expect, it } from "vitest";
import { decodeCellColumns, encodeCellColumns } from "../src/core/stores/cellColumns";
import type { Cell } from "../src/core/data/cell";
import { seededRandom, testSeed } from "../src/lib/random";
import { randomCells } from "../src/test/randomCells";
import { Computer, bootState } from "./app";
import type { Session } from "./webdriver";

/** Both reads of the open store: the JSON list, and the columns as bytes. */
async function readBoth(app: Session): Promise<{ json: Cell[]; columns: Cell[] }> {
  const json = await app.run<Cell[]>(`return await window.__HOLLYVANE__.invoke("store_all_cells");`);
  const bytes = await app.run<number[]>(
    `const b = await window.__HOLLYVANE__.invoke("store_all_cells", { form: "columns" }, { bytes: true });
     return Array.from(new Uint8Array(b));`,
  );
  return { json, columns: decodeCellColumns(new Uint8Array(bytes)) };
}

/**
 * The two lists hold the same cells in the same order. WebDriver carries the
 * JSON answer as JSON (which writes -0 as 0), so the columns' cells are put
 * through JSON text too. A mismatch shows that cell alone.
 */
function expectSame(columns: Cell[], json: Cell[]): void {
  const carried = JSON.parse(JSON.stringify(columns)) as Cell[];
  expect(carried.length).toBe(json.length);
  const first = carried.findIndex((cell, i) => !isDeepStrictEqual(cell, json[i]));
  if (first >= 0) expect({ at: first, cell: carried[first] }).toEqual({ at: first, cell: json[first] });
}

const byKey = (cells: Cell[]): Cell[] => [...cells].sort((a, b) => (`${a.t}\0${a.id}\0${a.f}` < `${b.t}\0${b.id}\0${b.f}` ? -1 : 1));

describe("cells through the desktop bridge", () => {
  it("are the same saved and read as JSON or as columns (seeded)", async () => {
    const r = seededRandom(testSeed("cells through the bridge"));
    const cells = randomCells(r, 400);
    const computer = await Computer.start();
    try {
      const app = await computer.launch();
      await bootState(app, "pair");
      await app.run(`await invoke("account_open", { accountId: "cells-via-json" }); await invoke("store_put_cells", { cells: args[0] });`, [cells]);
      const viaJson = await readBoth(app);
      const bytes = Array.from(encodeCellColumns(cells)!);
      await app.run(
        `await invoke("account_open", { accountId: "cells-via-columns" });
         await invoke("store_put_cells", new Uint8Array(args[0]));`,
        [bytes],
      );
      const viaColumns = await readBoth(app);

      expect(viaJson.json.length).toBeGreaterThan(0);
      expectSame(viaJson.columns, viaJson.json);
      expectSame(viaColumns.columns, viaColumns.json);
      expectSame(byKey(viaColumns.json), byKey(viaJson.json));

      // Broken columns are refused before anything is stored, as broken JSON is.
      const refused = await app.run<{ code: string; message: string }>(
        `try { await invoke("store_put_cells", new Uint8Array([72, 86, 67, 49, 1, 0, 0, 0])); return null; }
         catch (e) { return { code: e.code, message: e.message }; }`,
      );
      expect(refused).toEqual({
        code: "invalid_args",
        message: "command store_put_cells: invalid argument `cells`: cell columns: not cell columns",
      });
    } finally {
      await computer.stop();
    }
  });
});
