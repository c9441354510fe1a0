// Projects typed after "#": matching a typed name, the suggestions while
// typing, and writing a chosen project back into the text.
import { ownLookup } from "../../../../lib/ownLookup";

interface Named {
  id: string;
  name: string;
}

const squash = (s: string) => s.replace(/\s+/g, "").toLowerCase();

/** The project a typed name means: the exact name (spaces and case aside), else the only one it begins. */
export function matchProject<P extends Named>(projects: readonly P[], typed: string): P | null {
  const want = squash(typed);
  if (want === "") return null;
  const exact = projects.find((p) => squash(p.name) === want);
  if (exact) return exact;
  const starts = projects.filter((p) => squash(p.name).startsWith(want));
  return starts.length === 1 ? (starts[0] as P) : null;
}

/** Up to `limit` projects for a query: names that start with it, then a word that does, then names holding it. */
export function projectSuggestions<P extends Named>(projects: readonly P[], query: string, limit = 6): P[] {
  const q = query.trim().toLowerCase();
  if (q === "") return projects.slice(0, limit);
  const squashed = squash(q);
  const ranked: P[][] = [[], [], []];
  for (const p of projects) {
    const name = p.name.toLowerCase();
    if (name.startsWith(q) || squash(name).startsWith(squashed)) ranked[0]!.push(p);
    else if (name.split(/\s+/).some((w) => w.startsWith(q))) ranked[1]!.push(p);
    else if (name.includes(q)) ranked[2]!.push(p);
  }
  return ranked.flat().slice(0, limit);
}

export interface HashQuery {
  /** Index of the "#". */
  start: number;
  /** The name typed so far. */
  query: string;
  /** The opening quote, when the name is quoted. */
  quote: string | null;
}

const OPENING = ['"', "“", "'", "‘"];
const CLOSING: Record<string, readonly string[]> = { '"': ['"', "”"], "“": ['"', "”"], "'": ["'", "’"], "‘": ["'", "’"] };

/** The "#" being typed before the caret, if any. */
export function hashQueryAt(text: string, caret: number): HashQuery | null {
  const before = text.slice(0, caret);
  for (let at = before.lastIndexOf("#"); at >= 0; at = before.lastIndexOf("#", at - 1)) {
    if (at > 0 && !/\s/.test(before[at - 1] as string)) continue;
    const rest = before.slice(at + 1);
    const quote = rest[0];
    if (quote !== undefined && OPENING.includes(quote)) {
      const name = rest.slice(1);
      if ((ownLookup(CLOSING, quote) ?? []).some((q) => name.includes(q))) return null;
      return { start: at, query: name, quote };
    }
    return /\s/.test(rest) ? null : { start: at, query: rest, quote: null };
  }
  return null;
}

/** How a project is written after "#": plain without white space, else quoted. */
export function projectToken(name: string): string {
  if (!/\s/.test(name)) return `#${name}`;
  const quote = name.includes('"') && !name.includes("'") ? "'" : '"';
  return `#${quote}${name}${quote}`;
}

/** The text with the "#" word replaced by the project, a space after it, and where the caret goes. */
export function insertProject(text: string, hash: HashQuery, caret: number, name: string): { text: string; caret: number } {
  let end: number;
  if (hash.quote !== null) {
    const closers = ownLookup(CLOSING, hash.quote) ?? [];
    const after = text.slice(caret);
    const close = Math.min(...closers.map((q) => after.indexOf(q)).filter((i) => i >= 0));
    end = Number.isFinite(close) ? caret + close + 1 : caret + (/^\S*/.exec(after)?.[0].length ?? 0);
  } else {
    end = caret + (/^\S*/.exec(text.slice(caret))?.[0].length ?? 0);
  }
  const token = `${projectToken(name)} `;
  const tail = text.slice(end).replace(/^\s+/, "");
  const next = text.slice(0, hash.start) + token + tail;
  return { text: next, caret: hash.start + token.length };
}
