// The link shapes of imported Markdown, found in one pass. A regular
// expression that looks for the closing bracket from every opening one
// reads the rest of the line again from each: a note of a few thousand
// "[" or "![](" took seconds, a crafted one minutes. Here, for every
// position, the next character of each kind a shape waits for is known
// from one pass backwards over the text, so trying a shape at a position
// costs the same whatever follows it.

/** Which characters end a run: 1 for each UTF-16 code unit that does. */
export type Stop = Uint8Array;

const stopWhere = (test: (code: number) => boolean): Stop => {
  const stop = new Uint8Array(0x10000);
  for (let c = 0; c < 0x10000; c++) stop[c] = test(c) ? 1 : 0;
  return stop;
};
/**
 * The table of a few characters. Only their code units are set: these
 * tables are built as the page loads, and a test per code unit of all
 * 65,536 cost tens of milliseconds of the start.
 */
export const stopAt = (chars: string): Stop => {
  const stop = new Uint8Array(0x10000);
  for (let i = 0; i < chars.length; i++) stop[chars.charCodeAt(i)] = 1;
  return stop;
};

/** White space as `\s` reads it. */
export function isSpace(c: number): boolean {
  if (c <= 0x20) return c === 0x20 || (c >= 0x09 && c <= 0x0d);
  if (c < 0xa0) return false;
  return c === 0xa0 || c === 0x1680 || (c >= 0x2000 && c <= 0x200a) || c === 0x2028 || c === 0x2029 || c === 0x202f || c === 0x205f || c === 0x3000 || c === 0xfeff;
}

const BRACKET_OR_NL = stopAt("[]\n");
const CLOSE_OR_NL = stopAt("]\n");
const ANGLE_OR_NL = stopAt(">\n");
const PAREN_OR_NL = stopAt(")\n");
const QUOTE_OR_NL = stopAt('"\n');
const APOSTROPHE_OR_NL = stopAt("'\n");
const URL_END = stopWhere((c) => c === 0x29 || isSpace(c));
const NOT_SPACE = stopWhere((c) => !isSpace(c));

/** A text with, per kind of character, the next one of it from every position. */
export class TextScan {
  private readonly tables = new Map<Stop, Int32Array>();

  constructor(readonly text: string) {}

  /** The first index at or after `from` whose character `stop` takes, else the text's length. */
  next(stop: Stop, from: number): number {
    const { text } = this;
    const n = text.length;
    if (from >= n) return n;
    let table = this.tables.get(stop);
    if (!table) {
      table = new Int32Array(n + 1);
      table[n] = n;
      for (let i = n - 1; i >= 0; i--) table[i] = stop[text.charCodeAt(i)] === 1 ? i : table[i + 1]!;
      this.tables.set(stop, table);
    }
    return table[from]!;
  }

  at(i: number): number {
    return this.text.charCodeAt(i);
  }
}

/** A shape found at a position: where it ends and its parts, as a pattern's groups. */
export interface Found {
  end: number;
  groups: (string | undefined)[];
}

/** Tries one shape at a position. */
export type Shape = (scan: TextScan, at: number) => Found | null;

function found(scan: TextScan, shape: Shape): ({ start: number } & Found)[] {
  const out: ({ start: number } & Found)[] = [];
  for (let at = 0; at < scan.text.length; ) {
    const f = shape(scan, at);
    if (f) {
      out.push({ start: at, ...f });
      at = f.end;
    } else at++;
  }
  return out;
}

/** The shapes in the text, leftmost first, none overlapping (as a global pattern finds them). */
export function findShapes(text: string, shape: Shape): ({ start: number } & Found)[] {
  return found(new TextScan(text), shape);
}

/**
 * The text with each shape found replaced by what `fn` gives for it and its
 * parts; the same scan when nothing was found, so the next shape reuses it.
 */
export function replaceShapes(scan: TextScan, shape: Shape, fn: (all: string, ...groups: string[]) => string): TextScan {
  const { text } = scan;
  let out = "";
  let from = 0;
  for (const f of found(scan, shape)) {
    out += text.slice(from, f.start) + fn(text.slice(f.start, f.end), ...(f.groups as string[]));
    from = f.end;
  }
  return from === 0 ? scan : new TextScan(out + text.slice(from));
}

const BANG = 0x21;
const OPEN = 0x5b;
const CLOSE = 0x5d;
const PAREN = 0x28;
const END_PAREN = 0x29;
const LT = 0x3c;
const GT = 0x3e;
const QUOTE = 0x22;
const APOSTROPHE = 0x27;

/** The inside of `[[…]]` from `from` (after the brackets): its end, or -1. */
function wikiEnd(scan: TextScan, from: number): number {
  const q = scan.next(BRACKET_OR_NL, from);
  return scan.at(q) === CLOSE && scan.at(q + 1) === CLOSE ? q : -1;
}

/** An embed: `![[inside]]`, the inside without brackets or line breaks. */
export const embedShape: Shape = (scan, at) => {
  if (scan.at(at) !== BANG || scan.at(at + 1) !== OPEN || scan.at(at + 2) !== OPEN) return null;
  const q = wikiEnd(scan, at + 3);
  return q < 0 ? null : { end: q + 2, groups: [scan.text.slice(at + 3, q)] };
};

/** A wiki link: `[[inside]]` not after "!". */
export const wikiShape: Shape = (scan, at) => {
  if ((at > 0 && scan.at(at - 1) === BANG) || scan.at(at) !== OPEN || scan.at(at + 1) !== OPEN) return null;
  const q = wikiEnd(scan, at + 2);
  return q < 0 ? null : { end: q + 2, groups: [scan.text.slice(at + 2, q)] };
};

/**
 * What follows `](` of a Markdown link: white space, the URL (in angle
 * brackets, or up to white space or ")"), an optional title in quotes and
 * ")". Its end, the URL as written and the title with the space before it.
 */
function linkTail(scan: TextScan, from: number): { end: number; url: string; title: string | undefined } | null {
  const s = scan.text;
  const r = scan.next(NOT_SPACE, from);
  if (scan.at(r) === LT) {
    const t = scan.next(ANGLE_OR_NL, r + 1);
    if (scan.at(t) === GT) {
      const rest = afterUrl(scan, t + 1);
      if (rest) return { ...rest, url: s.slice(r, t + 1) };
    }
  }
  const u = scan.next(URL_END, r);
  if (u === r) return null;
  const rest = afterUrl(scan, u);
  return rest ? { ...rest, url: s.slice(r, u) } : null;
}

function afterUrl(scan: TextScan, u: number): { end: number; title: string | undefined } | null {
  const w = scan.next(NOT_SPACE, u);
  const mark = scan.at(w);
  if (w > u && (mark === QUOTE || mark === APOSTROPHE)) {
    const c = scan.next(mark === QUOTE ? QUOTE_OR_NL : APOSTROPHE_OR_NL, w + 1);
    if (scan.at(c) === mark) {
      const x = scan.next(NOT_SPACE, c + 1);
      if (scan.at(x) === END_PAREN) return { end: x + 1, title: scan.text.slice(u, c + 1) };
    }
  }
  return mark === END_PAREN ? { end: w + 1, title: undefined } : null;
}

/** `[text](` from `open` (the "["): the "]" index, or -1. */
function labelEnd(scan: TextScan, open: number): number {
  const q = scan.next(CLOSE_OR_NL, open + 1);
  return scan.at(q) === CLOSE && scan.at(q + 1) === PAREN ? q : -1;
}

/** A Markdown image: `![alt](url "title")`; groups alt, URL, title. */
export const imageShape: Shape = (scan, at) => {
  if (scan.at(at) !== BANG || scan.at(at + 1) !== OPEN) return null;
  const q = labelEnd(scan, at + 1);
  const tail = q < 0 ? null : linkTail(scan, q + 2);
  return tail ? { end: tail.end, groups: [scan.text.slice(at + 2, q), tail.url, tail.title] } : null;
};

/** A Markdown link: `[text](url "title")` not after "!" or "]"; groups text, URL, title. */
export const linkShape: Shape = (scan, at) => {
  if (at > 0 && (scan.at(at - 1) === BANG || scan.at(at - 1) === CLOSE)) return null;
  if (scan.at(at) !== OPEN) return null;
  const q = labelEnd(scan, at);
  const tail = q < 0 ? null : linkTail(scan, q + 2);
  return tail ? { end: tail.end, groups: [scan.text.slice(at + 1, q), tail.url, tail.title] } : null;
};

/** A Markdown link or image read loosely: `[text](anything but ")")`, with or without "!"; group text. */
export const looseLinkShape: Shape = (scan, at) => {
  const open = scan.at(at) === BANG ? at + 1 : at;
  if (scan.at(open) !== OPEN) return null;
  const q = labelEnd(scan, open);
  if (q < 0) return null;
  const r = scan.next(PAREN_OR_NL, q + 2);
  return scan.at(r) === END_PAREN ? { end: r + 1, groups: [scan.text.slice(open + 1, q)] } : null;
};

/** Where each inline code span of a line starts and ends (after its closing run). */
export function codeSpans(line: string): { start: number; end: number }[] {
  // Runs of backquotes; a run closes at the next run of the same length.
  const at: number[] = [];
  const length: number[] = [];
  for (let i = line.indexOf("`"); i >= 0; ) {
    let n = 1;
    while (line.charCodeAt(i + n) === 0x60) n++;
    at.push(i);
    length.push(n);
    i = line.indexOf("`", i + n);
  }
  if (at.length < 2) return [];
  const closer = new Int32Array(at.length);
  const later = new Map<number, number>();
  for (let k = at.length - 1; k >= 0; k--) {
    closer[k] = later.get(length[k]!) ?? -1;
    later.set(length[k]!, k);
  }
  const out: { start: number; end: number }[] = [];
  for (let k = 0; k < at.length; ) {
    const close = closer[k]!;
    if (close < 0) {
      k++;
      continue;
    }
    out.push({ start: at[k]!, end: at[close]! + length[k]! });
    k = close + 1;
  }
  return out;
}
