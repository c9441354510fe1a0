// Tags of a note: those its front matter lists, then the "#tag" words of
// its text outside code and wiki links. Numbers and dates are no tags.

const FRONT_DASHES = /^---[ \t]*\r?\n((?:[^\n]*\n)*?)---[ \t]*(?:\r?\n|$)/;
const FRONT_FENCE = /^\s*(`{3,})[ \t]*(?:yaml|yml)[ \t]*\r?\n((?:[^\n]*\n)*?)[ \t]*\1[ \t]*(?:\r?\n|$)/;

/** The front matter's inner text and the length of the whole block, or null. */
function frontMatter(text: string): { inner: string; length: number } | null {
  const dashes = FRONT_DASHES.exec(text);
  if (dashes) return { inner: dashes[1]!, length: dashes[0].length };
  const fence = FRONT_FENCE.exec(text);
  if (fence) return { inner: fence[2]!, length: fence[0].length };
  return null;
}

function unquote(value: string): string {
  const m = /^(["'])(.*)\1$/.exec(value);
  return m ? m[2]! : value;
}

function splitValues(value: string): string[] {
  return value
    .split(/[\s,]+/)
    .map((v) => unquote(v.trim()))
    .filter((v) => v !== "");
}

function frontTags(inner: string): string[] {
  const out: string[] = [];
  const lines = inner.split(/\r?\n/);
  for (let i = 0; i < lines.length; i++) {
    const m = /^\s*tags?\s*:\s*(.*)$/i.exec(lines[i]!);
    if (!m) continue;
    const value = m[1]!.trim();
    if (value.startsWith("[")) {
      const close = value.lastIndexOf("]");
      out.push(...splitValues(value.slice(1, close > 0 ? close : undefined)));
    } else if (value !== "") {
      out.push(...splitValues(value));
    } else {
      while (i + 1 < lines.length) {
        const item = /^\s*-\s+(.*)$/.exec(lines[i + 1]!);
        if (!item) break;
        out.push(...splitValues(item[1]!));
        i++;
      }
    }
  }
  return out;
}

const blank = (s: string): string => s.replace(/[^\n]/g, " ");

/** The text with fenced code, code spans and wiki links turned into spaces of the same length. */
function withoutCode(text: string): string {
  const lines = text.split("\n");
  let fence: { ch: string; length: number } | null = null;
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i]!;
    const m = /^ {0,3}(`{3,}|~{3,})/.exec(line);
    if (fence) {
      const close = /^ {0,3}(`{3,}|~{3,})[ \t]*$/.exec(line);
      if (close && close[1]![0] === fence.ch && close[1]!.length >= fence.length) fence = null;
      lines[i] = blank(line);
    } else if (m) {
      fence = { ch: m[1]![0]!, length: m[1]!.length };
      lines[i] = blank(line);
    }
  }
  return lines
    .join("\n")
    .replace(/(`+)[^`]*?\1/g, blank)
    .replace(/\[\[[^[\]\r\n]+?\]\]/g, blank);
}

/** A tag as stored: leading "#" and surrounding "/" gone, lower case; null when it is no tag. */
function cleanTag(candidate: string): string | null {
  const tag = candidate.replace(/^#+/, "").replace(/^\/+|\/+$/g, "").toLowerCase();
  if (tag === "" || !/^[\p{L}\p{N}_\-/]+$/u.test(tag)) return null;
  if (!/[\p{L}\p{N}]/u.test(tag) || /^[\d/]+$/.test(tag)) return null;
  return tag;
}

export function noteTags(text: string): string[] {
  const front = frontMatter(text);
  const candidates = front ? frontTags(front.inner) : [];
  const body = front ? blank(text.slice(0, front.length)) + text.slice(front.length) : text;
  for (const m of withoutCode(body).matchAll(/(?<=^|\s)(#+[\p{L}\p{N}_\-/]+)/gu)) candidates.push(m[1]!);
  const out: string[] = [];
  const seen = new Set<string>();
  for (const candidate of candidates) {
    const tag = cleanTag(candidate);
    if (tag !== null && !seen.has(tag)) {
      seen.add(tag);
      out.push(tag);
    }
  }
  return out;
}
