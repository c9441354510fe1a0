// Capture's text rules: what a prefilled address turns into, and how the
// box's text becomes a note. Pure functions; the page does the writing.

export type CaptureKind = "task" | "note";

export interface CaptureQuery {
  type?: string | null;
  title?: string | null;
  text?: string | null;
  url?: string | null;
}

/** The kind and text the page starts with, from the address's pieces. */
export function initialCapture(query: CaptureQuery): { kind: CaptureKind; text: string } {
  const given = [query.title, query.text, query.url].map((p) => (p ?? "").trim()).filter((p) => p !== "");
  // A piece inside another (a text that repeats the title) would show twice.
  const pieces = given.filter((p, i) => given.every((other, j) => (other === p ? j >= i : !other.includes(p))));
  const asked = query.type === "task" || query.type === "note" ? query.type : null;
  const kind: CaptureKind = asked ?? (pieces.some((p) => /[\r\n]/.test(p)) || pieces.join(" ").length > 120 ? "note" : "task");
  if (kind === "task") return { kind, text: pieces.join(" ").replace(/\s+/g, " ") };
  const [first = "", ...rest] = pieces;
  return { kind, text: rest.length > 0 ? `${first}\n\n${rest.join("\n")}` : first };
}

const TITLE_LIMIT = 80;

/** The note a text makes: the first line as title, the rest as body; null without a title. */
export function noteFromText(text: string): { title: string; body: string } | null {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  const br = trimmed.search(/\r?\n/);
  const firstLine = br < 0 ? trimmed : trimmed.slice(0, br);
  const title = firstLine.replace(/^#+\s+/, "").trim();
  const body = br < 0 ? "" : trimmed.slice(br).trim();
  if (title === "") return null;
  if (title.length <= TITLE_LIMIT) return { title, body };
  const head = title.slice(0, TITLE_LIMIT);
  const space = head.lastIndexOf(" ");
  // Nothing is lost: the whole text becomes the body of a note with a cut title.
  return { title: `${(space > 20 ? head.slice(0, space) : head).trimEnd()}…`, body: trimmed };
}

/** The open "[[" before the caret and what is typed after it, or null. */
export function linkQueryAt(text: string, caret: number): { start: number; query: string } | null {
  const before = text.slice(0, caret);
  const match = /\[\[([^[\]|#\r\n]*)$/.exec(before);
  return match ? { start: match.index, query: match[1]! } : null;
}

/** The box's text after picking a label: the label and "]]" (unless already there), and the caret after them. */
export function insertLink(text: string, caret: number, start: number, label: string): { text: string; caret: number } {
  const after = text.slice(caret);
  const closing = after.startsWith("]]") ? "" : "]]";
  const head = `${text.slice(0, start)}[[${label}${closing}`;
  return { text: head + after, caret: head.length + (closing === "" ? 2 : 0) };
}

/** Up to six link choices: all in order for a blank query, else by match score, best first. */
export function linkChoices<T extends { label: string }>(options: readonly T[], query: string, score: (q: string, text: string) => number | null): T[] {
  if (query.trim() === "") return options.slice(0, 6);
  return options
    .map((o, i) => ({ o, i, s: score(query, o.label) }))
    .filter((e): e is { o: T; i: number; s: number } => e.s !== null)
    .sort((a, b) => b.s - a.s || a.i - b.i)
    .slice(0, 6)
    .map((e) => e.o);
}
