// The placeholders a reader leaves in imported text, and their replacement
// once the records they point at exist.
const NOTE_LINK = /\[\[import-note:([^\]#|]*)(?:#([^\]|]*))?(?:\|([^\]]*))?\]\]/g;
// A name holds no bare "[" (the reader escapes them), so a search from each "![" stops at the next.
const FILE_EMBED = /!\[((?:\\.|[^\\[\]\n])*)\]\(import-file:([^)\s]*)\)/g;
const TASK_EMBED = /\{\{import-task:([^}\s]*)\}\}/g;

function decode(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

const unescapeName = (name: string): string => name.replace(/\\(.)/g, "$1");

/** The export paths of the files a text embeds. */
export function embeddedFiles(text: string): string[] {
  const out: string[] = [];
  for (const m of text.matchAll(FILE_EMBED)) out.push(decode(m[2]!));
  return out;
}

export interface NoteLink {
  key: string;
  heading: string | null;
  label: string | null;
}

export interface Replacements {
  /** A note link (the note's key decoded). */
  note(link: NoteLink): string;
  /** A file embed: its name and export path. */
  file(name: string, path: string): string;
  /** A task embed (the task's key decoded). */
  task(key: string): string;
}

/** The text with every placeholder replaced; replacements are inserted as they are. */
export function replacePlaceholders(text: string, r: Replacements): string {
  if (!text.includes("import-")) return text;
  return text
    .replace(FILE_EMBED, (_, name: string, path: string) => r.file(unescapeName(name), decode(path)))
    .replace(NOTE_LINK, (_, key: string, heading: string | undefined, label: string | undefined) =>
      r.note({ key: decode(key), heading: heading ?? null, label: label ?? null }),
    )
    .replace(TASK_EMBED, (_, key: string) => r.task(decode(key)));
}

/** A wiki link to a title, with its heading and label. */
export function wikiLink(title: string, heading: string | null, label: string | null): string {
  return `[[${title}${heading !== null ? `#${heading}` : ""}${label !== null ? `|${label}` : ""}]]`;
}
