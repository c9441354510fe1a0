// Short excerpts of note text: the line around a match, the same line with
// its Markdown reduced to what a reader sees, and that text split into
// marked and plain segments for the backlinks panel.
import { parseTaskEmbeds } from "./taskEmbeds";

const ELLIPSIS = "…";

/** The line holding the match, cut to about `width` characters around it. */
export function noteSnippet(text: string, from: number, to: number, width = 140): string {
  const lineStart = text.lastIndexOf("\n", Math.max(0, from - 1)) + 1;
  const lineBreak = text.indexOf("\n", Math.max(to, lineStart));
  const lineEnd = lineBreak < 0 ? text.length : lineBreak;
  let start = lineStart;
  let end = lineEnd;
  if (lineEnd - lineStart > width) {
    start = Math.max(lineStart, from - Math.floor(width / 3));
    end = Math.min(lineEnd, start + width);
  }
  let out = text.slice(start, end).trim();
  if (start > lineStart) out = ELLIPSIS + out;
  if (end < lineEnd) out += ELLIPSIS;
  return out;
}

/** Title of a task by id, or undefined when there is no such task. */
export type TaskTitleLookup = (id: string) => string | undefined;

const LEADING_BLOCK = /^(?:#{1,6} |>\s?)/;
const LEADING_ITEM = /^(?:[-*+]|\d+[.)]) (?:\[[ xX]\] ?)?/;

/** The text as a reader sees it: block marks, links, embeds and emphasis marks removed. */
export function plainSnippet(text: string, taskTitle: TaskTitleLookup = () => undefined): string {
  let out = text;
  for (let m = LEADING_BLOCK.exec(out); m; m = LEADING_BLOCK.exec(out)) out = out.slice(m[0].length);
  out = out.replace(LEADING_ITEM, "");
  out = out.replace(/\[\[([^[\]\r\n]+?)\]\]/g, (_, inner: string) => {
    const bar = inner.indexOf("|");
    const targetPart = bar < 0 ? inner : inner.slice(0, bar);
    const label = bar < 0 ? "" : inner.slice(bar + 1).trim();
    if (label !== "") return label;
    const hash = targetPart.indexOf("#");
    const target = (hash < 0 ? targetPart : targetPart.slice(0, hash)).trim();
    const heading = hash < 0 ? "" : targetPart.slice(hash + 1).trim();
    return heading !== "" ? `${target} › ${heading}` : target;
  });
  out = out.replace(/!?\[([^\]\n]*)\]\([^)\n]*\)/g, "$1");
  for (const embed of parseTaskEmbeds(out).reverse()) {
    out = out.slice(0, embed.from) + (taskTitle(embed.id) ?? "task") + out.slice(embed.to);
  }
  out = out.replace(/(\*\*|__|~~|`)(?=\S)([^\n]*?\S)\1/g, "$2");
  out = out.replace(/\*(?=[^\s*])([^*\n]*?[^\s*])\*/g, "$1");
  return out;
}

export interface SnippetSegment {
  text: string;
  mark: boolean;
}

const OPEN = "\u0001";
const CLOSE = "\u0002";

/** `plainSnippet` in segments, the wiki links that `marks` accepts marked. */
export function snippetSegments(
  text: string,
  marks: (target: string) => boolean,
  taskTitle: TaskTitleLookup = () => undefined,
): SnippetSegment[] {
  const wrapped = text.replace(/\[\[([^[\]\r\n]+?)\]\]/g, (whole, inner: string) => {
    const bar = inner.indexOf("|");
    const targetPart = bar < 0 ? inner : inner.slice(0, bar);
    const hash = targetPart.indexOf("#");
    const target = (hash < 0 ? targetPart : targetPart.slice(0, hash)).trim();
    return marks(target) ? OPEN + whole + CLOSE : whole;
  });
  const plain = plainSnippet(wrapped, taskTitle);
  const out: SnippetSegment[] = [];
  let mark = false;
  let current = "";
  const flush = (): void => {
    if (current !== "") out.push({ text: current, mark });
    current = "";
  };
  for (const ch of plain) {
    if (ch === OPEN || ch === CLOSE) {
      flush();
      mark = ch === OPEN;
    } else current += ch;
  }
  flush();
  return out;
}
