// A small Markdown reader for the pinned note's preview. It yields plain
// data (blocks and inline pieces), never HTML: the preview builds React
// elements from it, so nothing in a note can become markup or script.

export type Inline =
  | { kind: "text"; text: string }
  | { kind: "task"; id: string }
  | { kind: "wiki"; target: string; heading: string | null; label: string | null; embed: boolean }
  | { kind: "link"; href: string; children: Inline[] }
  | { kind: "image"; alt: string; src: string }
  | { kind: "attachment"; name: string; hash: string }
  | { kind: "code"; text: string }
  | { kind: "bold" | "strike" | "italic"; children: Inline[] }
  | { kind: "url"; href: string };

export type Block =
  | { kind: "code"; lines: string[] }
  | { kind: "heading"; level: number; text: string }
  | { kind: "rule" }
  | { kind: "item"; level: number; marker: string; checked: boolean | null; text: string; checkAt: number }
  | { kind: "quote"; text: string }
  | { kind: "gap" }
  | { kind: "paragraph"; text: string };

const FENCE = /^\s*(`{3,}|~{3,})/;
const HEADING = /^(#{1,6})[ \t]+(.*?)(?:[ \t]+#+)?[ \t]*$/;
const RULE = /^[ \t]*([-*_])(?:[ \t]*\1){2,}[ \t]*$/;
const ITEM = /^([ \t]*)([-*+]|\d+[.)])[ \t]+(?:\[([ xX])\](?=[ \t]|$)[ \t]?)?(.*)$/;
const QUOTE = /^[ \t]*>[ \t]?(.*)$/;

const indentWidth = (s: string): number => [...s].reduce((n, c) => n + (c === "\t" ? 2 : 1), 0);

/** The body's blocks, line by line. An item's `checkAt` is the offset of the character inside its box (-1 without one). */
export function parseBlocks(body: string): Block[] {
  const lines = body.split("\n");
  const out: Block[] = [];
  let offset = 0;
  for (let i = 0; i < lines.length; i++) {
    const raw = lines[i]!;
    const line = raw.replace(/\r$/, "");
    const start = offset;
    offset += raw.length + 1;
    const fence = FENCE.exec(line);
    if (fence) {
      const mark = fence[1]!;
      const code: string[] = [];
      let j = i + 1;
      while (j < lines.length && !lines[j]!.trimStart().startsWith(mark[0]!.repeat(3))) {
        code.push(lines[j]!.replace(/\r$/, ""));
        offset += lines[j]!.length + 1;
        j++;
      }
      if (j < lines.length) offset += lines[j]!.length + 1;
      out.push({ kind: "code", lines: code });
      i = j;
      continue;
    }
    if (line.trim() === "") {
      if (out.at(-1)?.kind !== "gap") out.push({ kind: "gap" });
      continue;
    }
    const heading = HEADING.exec(line);
    if (heading) {
      out.push({ kind: "heading", level: heading[1]!.length, text: heading[2]! });
      continue;
    }
    if (RULE.test(line)) {
      out.push({ kind: "rule" });
      continue;
    }
    const item = ITEM.exec(line);
    if (item) {
      const box = item[3];
      const boxAt = box === undefined ? -1 : start + item[1]!.length + item[2]!.length + line.slice(item[1]!.length + item[2]!.length).indexOf("[") + 1;
      out.push({
        kind: "item",
        level: Math.floor(indentWidth(item[1]!) / 2),
        marker: item[2]!,
        checked: box === undefined ? null : box !== " ",
        text: item[4]!,
        checkAt: boxAt,
      });
      continue;
    }
    const quote = QUOTE.exec(line);
    if (quote) {
      out.push({ kind: "quote", text: quote[1]! });
      continue;
    }
    out.push({ kind: "paragraph", text: line });
  }
  while (out.at(-1)?.kind === "gap") out.pop();
  return out;
}

interface Rule {
  re: RegExp;
  make: (m: RegExpExecArray) => Inline;
}

const RULES: Rule[] = [
  { re: /\{\{task:([A-Za-z0-9_-]{1,64})\}\}/g, make: (m) => ({ kind: "task", id: m[1]! }) },
  {
    re: /(!?)\[\[([^[\]\r\n]+?)\]\]/g,
    make: (m) => {
      const inner = m[2]!;
      const bar = inner.indexOf("|");
      const targetPart = bar < 0 ? inner : inner.slice(0, bar);
      const hash = targetPart.indexOf("#");
      const label = bar < 0 ? "" : inner.slice(bar + 1).trim();
      const heading = hash < 0 ? "" : targetPart.slice(hash + 1).trim();
      return {
        kind: "wiki",
        target: (hash < 0 ? targetPart : targetPart.slice(0, hash)).trim(),
        heading: heading === "" ? null : heading,
        label: label === "" ? null : label,
        embed: m[1] === "!",
      };
    },
  },
  {
    re: /(!?)\[((?:\\.|[^\\\]\n])*)\]\(([^()\s]*)\)/g,
    make: (m) => {
      const text = m[2]!.replace(/\\(.)/g, "$1");
      const attachment = /^attachment:([0-9a-f]{64})$/.exec(m[3]!);
      if (m[1] === "!") return attachment ? { kind: "attachment", name: text, hash: attachment[1]! } : { kind: "image", alt: text, src: m[3]! };
      return { kind: "link", href: m[3]!, children: parseInline(text) };
    },
  },
  { re: /`([^`\n]+)`/g, make: (m) => ({ kind: "code", text: m[1]! }) },
  { re: /\*\*(.+?)\*\*|__(.+?)__/g, make: (m) => ({ kind: "bold", children: parseInline(m[1] ?? m[2]!) }) },
  { re: /~~(.+?)~~/g, make: (m) => ({ kind: "strike", children: parseInline(m[1]!) }) },
  { re: /\*([^*\n]+)\*|(?<![\p{L}\p{N}])_([^_\n]+)_(?![\p{L}\p{N}])/gu, make: (m) => ({ kind: "italic", children: parseInline(m[1] ?? m[2]!) }) },
  { re: /https?:\/\/[^\s<>]*[^\s<>.,;:!?'")\]]/g, make: (m) => ({ kind: "url", href: m[0] }) },
];

/** Inline pieces: at each point the earliest match wins, ties going to the rule listed first. */
export function parseInline(text: string): Inline[] {
  const out: Inline[] = [];
  let at = 0;
  while (at < text.length) {
    let best: { m: RegExpExecArray; rule: Rule } | null = null;
    for (const rule of RULES) {
      rule.re.lastIndex = at;
      const m = rule.re.exec(text);
      if (m && (!best || m.index < best.m.index)) best = { m, rule };
    }
    if (!best) break;
    if (best.m.index > at) out.push({ kind: "text", text: text.slice(at, best.m.index) });
    out.push(best.rule.make(best.m));
    at = best.m.index + best.m[0].length;
  }
  if (at < text.length) out.push({ kind: "text", text: text.slice(at) });
  return out;
}

/** The address a link may open, or null: only http, https and mailto leave the app. */
export function safeHref(href: string): string | null {
  try {
    const url = new URL(href);
    return url.protocol === "http:" || url.protocol === "https:" || url.protocol === "mailto:" ? url.href : null;
  } catch {
    return null;
  }
}

/** What the box at `checkAt` flips to, or null when no box is there any more. */
export function checkboxFlip(body: string, checkAt: number): string | null {
  if (checkAt < 1 || body[checkAt - 1] !== "[" || body[checkAt + 1] !== "]") return null;
  const c = body[checkAt];
  if (c !== " " && c !== "x" && c !== "X") return null;
  return c === " " ? "x" : " ";
}
