// Random cells for the tests that compare the bridge's two forms of cells:
// empty, long and non-ASCII strings, numbers at the edges, nested values,
// deleted records and stamps at the edges. Only strings JavaScript can send
// as JSON (no lone surrogates).
import type { Cell } from "../core/data/cell";
import type { SeededRandom } from "../lib/random";

function randomString(r: SeededRandom): string {
  const pieces = ["a", "Z", " ", '"', "\\", "\n", "\0", "é", "中", "😀", "\uFFFF", "\u{10FFFF}", "\u2028"];
  switch (r.int(0, 5)) {
    case 0:
      return "";
    case 1:
      return "x".repeat(r.int(5_000, 20_000));
    default:
      return Array.from({ length: r.int(0, 12) }, () => r.pick(pieces)).join("");
  }
}

function randomValue(r: SeededRandom, depth = 0): unknown {
  switch (r.int(0, depth > 3 ? 7 : 9)) {
    case 0:
      return null;
    case 1:
      return r.random() < 0.5;
    case 2:
      return r.int(-(2 ** 31), 2 ** 31);
    case 3:
      return r.pick([0, -0, 0.1, 1e300, -2.5e-300, Number.MAX_SAFE_INTEGER, 2 ** 64, 1e21, -1e-7]);
    case 4:
      return (r.random() - 0.5) * 2e9;
    case 8:
      return Array.from({ length: r.int(0, 3) }, () => randomValue(r, depth + 1));
    case 9:
      return Object.fromEntries(Array.from({ length: r.int(0, 3) }, () => [randomString(r), randomValue(r, depth + 1)]));
    default:
      return randomString(r);
  }
}

function randomStamp(r: SeededRandom): string {
  return r.pick([
    "000000000000000:00000:00000000-0000-0000-0000-000000000000",
    "999999999999999:99999:ffffffff-ffff-ffff-ffff-ffffffffffff",
    "",
    `${String(r.int(0, 2 ** 31)).padStart(15, "0")}:${String(r.int(0, 99999)).padStart(5, "0")}:5b0c9d2e-6a41-4f3e-8d7c-1e2f3a4b5c6d`,
  ]);
}

export function randomCells(r: SeededRandom, n: number): Cell[] {
  return Array.from({ length: n }, () => {
    const f = r.pick(["title", "deleted", "due", "", "order", "名前"]);
    return {
      t: r.pick(["task", "note", "", "типа", "📅event"]),
      id: r.random() < 0.15 ? randomString(r) : `rec-${r.int(0, 50)}`,
      f,
      // A deleted record: its "deleted" field set.
      v: f === "deleted" ? r.random() < 0.5 : randomValue(r),
      h: randomStamp(r),
      dirty: r.random() < 0.5 ? 1 : 0,
    } satisfies Cell;
  });
}
