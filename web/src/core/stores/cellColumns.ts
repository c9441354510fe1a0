// Cells in the shell's compact columns form: the bulk read arrives this way
// and large saves leave this way, read and written with typed arrays and one
// text decode or encode instead of JSON cell by cell. The layout (all numbers
// little-endian u32 unless said):
//
//   "HVC1", n cells, s strings, b bytes of text
//   t, id, f, h, v      n string numbers each
//   units               s: each string's length in UTF-16 code units
//   kind                n u8: 0 when v is the string value, 1 when it is JSON text
//   dirty               n u8: 0 or 1
//   text                b bytes: every string's UTF-8 in order
import type { Cell } from "../data/cell";

const MAGIC = [0x48, 0x56, 0x43, 0x31]; // "HVC1"
const HEADER = 16;
const SURROGATE = /[\uD800-\uDFFF]/;
/** A UTF-16 surrogate without its other half: UTF-8 can't carry it. */
const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;

/** Why bytes are not cell columns. */
export class ColumnsError extends Error {}

function u32s(bytes: Uint8Array, at: number, count: number): Uint32Array {
  // Copied when unaligned: a typed array view needs its offset aligned.
  const offset = bytes.byteOffset + at;
  if (offset % 4 === 0) return new Uint32Array(bytes.buffer, offset, count);
  return new Uint32Array(bytes.slice(at, at + 4 * count).buffer);
}

/** The cells of a columns answer, as the JSON form would give them. */
export function decodeCellColumns(input: ArrayBuffer | Uint8Array): Cell[] {
  const bytes = input instanceof Uint8Array ? input : new Uint8Array(input);
  if (bytes.length < HEADER || MAGIC.some((b, i) => bytes[i] !== b)) throw new ColumnsError("not cell columns");
  const head = new DataView(bytes.buffer, bytes.byteOffset, HEADER);
  const n = head.getUint32(4, true);
  const s = head.getUint32(8, true);
  const b = head.getUint32(12, true);
  if (HEADER + 4 * (5 * n + s) + 2 * n + b !== bytes.length) throw new ColumnsError("the lengths do not add up");
  const columns = u32s(bytes, HEADER, 5 * n);
  const units = u32s(bytes, HEADER + 20 * n, s);
  const kinds = bytes.subarray(HEADER + 20 * n + 4 * s, HEADER + 21 * n + 4 * s);
  const dirty = bytes.subarray(HEADER + 21 * n + 4 * s, HEADER + 22 * n + 4 * s);
  const text = new TextDecoder("utf-8", { fatal: true }).decode(bytes.subarray(HEADER + 22 * n + 4 * s));

  const strings: string[] = new Array<string>(s);
  let pos = 0;
  for (let i = 0; i < s; i++) {
    const end = pos + units[i]!;
    strings[i] = text.slice(pos, end);
    pos = end;
  }
  if (pos !== text.length) throw new ColumnsError("the string lengths do not match the text");

  // Every value that is JSON text, parsed in one go.
  const jsonTexts: string[] = [];
  for (let i = 0; i < n; i++) {
    if (kinds[i] === 1) jsonTexts.push(strings[columns[4 * n + i]!]!);
    else if (kinds[i] !== 0) throw new ColumnsError("a value kind is neither 0 nor 1");
  }
  const parsed = jsonTexts.length ? (JSON.parse(`[${jsonTexts.join(",")}]`) as unknown[]) : [];
  if (parsed.length !== jsonTexts.length) throw new ColumnsError("a value's JSON text is not one value");

  const cells: Cell[] = new Array<Cell>(n);
  let next = 0;
  for (let i = 0; i < n; i++) {
    const t = strings[columns[i]!];
    const id = strings[columns[n + i]!];
    const f = strings[columns[2 * n + i]!];
    const h = strings[columns[3 * n + i]!];
    const v = kinds[i] === 1 ? parsed[next++] : strings[columns[4 * n + i]!];
    if (t === undefined || id === undefined || f === undefined || h === undefined || v === undefined) {
      throw new ColumnsError("a string number is out of range");
    }
    if (dirty[i]! > 1) throw new ColumnsError("a dirty flag is neither 0 nor 1");
    cells[i] = { t, id, f, v, h, dirty: dirty[i] as 0 | 1 };
  }
  return cells;
}

/** The value's JSON text, as JSON.stringify writes it; an absent value is null. */
function valueText(v: unknown): string | undefined {
  // The common cases without the general writer: numbers, flags and null.
  if (typeof v === "number") return Number.isFinite(v) ? String(v) : "null";
  if (typeof v === "boolean") return v ? "true" : "false";
  if (v === null || v === undefined) return "null";
  return JSON.stringify(v);
}

/**
 * The cells as columns, or null when a cell is not one the JSON form would
 * carry as it is (a field of the wrong type, a value JSON can't write, text
 * with a lone surrogate): those go as JSON, so that the shell refuses them
 * with the same words.
 */
export function encodeCellColumns(cells: readonly Cell[]): Uint8Array | null {
  const n = cells.length;
  const strings: string[] = [];
  const interned = new Map<string, number>();
  const add = (text: string): number => strings.push(text) - 1;
  const intern = (text: string): number => {
    let index = interned.get(text);
    if (index === undefined) interned.set(text, (index = add(text)));
    return index;
  };
  const columns = new Uint32Array(5 * n);
  const flags = new Uint8Array(2 * n);
  for (let i = 0; i < n; i++) {
    const { t, id, f, v, h, dirty } = cells[i]!;
    if (typeof t !== "string" || typeof id !== "string" || typeof f !== "string" || typeof h !== "string") return null;
    if (dirty !== 0 && dirty !== 1) return null;
    columns[i] = intern(t);
    columns[n + i] = intern(id);
    columns[2 * n + i] = intern(f);
    columns[3 * n + i] = add(h);
    if (typeof v === "string") {
      columns[4 * n + i] = add(v);
    } else {
      const json: string | undefined = valueText(v);
      if (json === undefined) return null;
      columns[4 * n + i] = add(json);
      flags[i] = 1;
    }
    flags[n + i] = dirty;
  }
  const joined = strings.join("");
  // Each string on its own: two halves in neighbouring strings would pair up in the joined text.
  if (SURROGATE.test(joined) && strings.some((one) => LONE_SURROGATE.test(one))) return null;
  const text = new TextEncoder().encode(joined);
  const out = new Uint8Array(HEADER + 4 * (5 * n + strings.length) + 2 * n + text.length);
  out.set(MAGIC, 0);
  const head = new DataView(out.buffer);
  head.setUint32(4, n, true);
  head.setUint32(8, strings.length, true);
  head.setUint32(12, text.length, true);
  new Uint32Array(out.buffer, HEADER, 5 * n).set(columns);
  const units = new Uint32Array(out.buffer, HEADER + 20 * n, strings.length);
  for (let i = 0; i < strings.length; i++) units[i] = strings[i]!.length;
  out.set(flags, HEADER + 20 * n + 4 * strings.length);
  out.set(text, HEADER + 22 * n + 4 * strings.length);
  return out;
}
