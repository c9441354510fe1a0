// The columns form must give exactly the cells the JSON form gives.
import { describe, expect, it } from "vitest";
import type { Cell } from "../data/cell";
import { seededRandom, testSeed } from "../../lib/random";
import { randomCells } from "../../test/randomCells";
import { ColumnsError, decodeCellColumns, encodeCellColumns } from "./cellColumns";

/** What the shell's JSON form hands the page for these cells. */
const throughJson = (cells: readonly Cell[]): Cell[] => JSON.parse(JSON.stringify(cells)) as Cell[];

describe("cell columns", () => {
  it("give the cells the JSON form gives (seeded)", () => {
    const r = seededRandom(testSeed("cell columns"));
    for (let round = 0; round < 40; round++) {
      const cells = randomCells(r, r.int(0, 300));
      const bytes = encodeCellColumns(cells);
      expect(bytes).not.toBeNull();
      const decoded = decodeCellColumns(bytes!);
      expect(decoded).toEqual(throughJson(cells));
      // toEqual takes -0 for 0; the text of the JSON form does not.
      expect(JSON.stringify(decoded)).toBe(JSON.stringify(throughJson(cells)));
    }
  });

  it("write each type, id and field name once", () => {
    const cells: Cell[] = Array.from({ length: 1000 }, (_, i) => ({
      t: "task",
      id: `rec-${Math.floor(i / 10)}`,
      f: `field_${i % 10}`,
      v: i,
      h: "000000000000001:00000:device",
      dirty: 0,
    }));
    const bytes = encodeCellColumns(cells)!;
    // The stamps, distinct per cell, are most of what is left.
    expect(bytes.length * 4).toBeLessThan(JSON.stringify(cells).length * 3);
    expect(decodeCellColumns(bytes)).toEqual(cells);
  });

  it("leave to the JSON form the cells it alone refuses in the shell's words", () => {
    const good: Cell = { t: "task", id: "a", f: "x", v: "ok", h: "h", dirty: 0 };
    const cases: [string, unknown][] = [
      ["a lone surrogate in a value", { ...good, v: "\uD800" }],
      ["a lone surrogate in an id", { ...good, id: "a\uDC00" }],
      ["a number as a type", { ...good, t: 5 }],
      ["a boolean dirty flag", { ...good, dirty: true }],
      ["a function as a value", { ...good, v: () => 1 }],
    ];
    for (const [name, cell] of cases) expect(encodeCellColumns([good, cell as Cell]), name).toBeNull();
    // Halves in neighbouring strings stay lone halves.
    expect(encodeCellColumns([{ ...good, v: "a\uD83D" }, { ...good, v: "\uDE00b" }])).toBeNull();
    // An absent value is null, as JSON leaves it out and the shell reads it.
    const absent = { t: "task", id: "a", f: "x", h: "h", dirty: 0 } as unknown as Cell;
    expect(decodeCellColumns(encodeCellColumns([absent])!)).toEqual([{ ...absent, v: null }]);
  });

  it("refuse broken bytes", () => {
    const good = encodeCellColumns([{ t: "task", id: "a", f: "n", v: 5, h: "h", dirty: 1 }])!;
    // header 16, columns 20, units 20, kind at 56, dirty at 57, text "tasKanh5" from 58
    const cases: [string, (b: Uint8Array) => Uint8Array, string][] = [
      ["magic", (b) => (b[0] = 0x58, b), "not cell columns"],
      ["cut", (b) => b.slice(0, b.length - 1), "the lengths do not add up"],
      ["string number", (b) => (b[16] = 9, b), "a string number is out of range"],
      ["units", (b) => (b[36] = 3, b), "the string lengths do not match the text"],
      ["kind", (b) => (b[56] = 2, b), "a value kind is neither 0 nor 1"],
      ["dirty", (b) => (b[57] = 2, b), "a dirty flag is neither 0 nor 1"],
    ];
    for (const [name, change, message] of cases) {
      expect(() => decodeCellColumns(change(good.slice())), name).toThrow(new ColumnsError(message));
    }
    const notUtf8 = good.slice();
    notUtf8[58] = 0xff;
    expect(() => decodeCellColumns(notUtf8)).toThrow(TypeError);
  });
});
