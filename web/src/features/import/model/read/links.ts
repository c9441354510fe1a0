// Links and embeds in imported Markdown become import placeholders, which
// the import replaces with links to the notes and files it made. Code is
// left as written: only prose is converted.
import { baseName, dirName, extension } from "../archive/openFiles";
import { codeSpans, embedShape, imageShape, linkShape, replaceShapes, TextScan, wikiShape } from "./linkShapes";

export interface LinkLookup {
  /** The key of the note at this path. */
  noteByPath(path: string): string | null;
  /** The key of the note of this name (a base name without ".md"). */
  noteByName(name: string): string | null;
  /** The path of the export's file at this path. */
  file(path: string): string | null;
  /** The path of the export's file of this base name. */
  fileByName(name: string): string | null;
}

export interface ConvertedLinks {
  text: string;
  /** Paths of the files the text embeds or links, each once. */
  files: string[];
  missing: number;
  noteEmbeds: number;
  blockRefs: number;
}

export const notePlaceholder = (key: string, heading?: string | null, label?: string | null): string =>
  `[[import-note:${encodeURIComponent(key)}${heading ? `#${heading}` : ""}${label ? `|${label}` : ""}]]`;

export const filePlaceholder = (name: string, path: string): string =>
  `![${name.replace(/[\r\n]+/g, " ").replace(/[\\[\]]/g, (c) => `\\${c}`)}](import-file:${encodeURIComponent(path)})`;

export const taskPlaceholder = (key: string): string => `{{import-task:${encodeURIComponent(key)}}}`;

const FENCE = /^ {0,3}(`{3,}|~{3,})/;

/** For each line, whether it is prose (not inside or opening/closing a fenced code block). */
export function proseLines(lines: readonly string[]): boolean[] {
  const out: boolean[] = [];
  let open: string | null = null;
  for (const line of lines) {
    const m = FENCE.exec(line);
    if (open === null) {
      // A backquote fence's info text may not hold a backquote.
      if (m && !(m[1]![0] === "`" && line.slice(m[0].length).includes("`"))) {
        open = m[1]!;
        out.push(false);
      } else out.push(true);
      continue;
    }
    out.push(false);
    if (m && m[1]![0] === open[0] && m[1]!.length >= open.length && line.slice(m[0].length).trim() === "") open = null;
  }
  return out;
}

/** Applies `fn` to the parts of a line outside inline code spans. */
function outsideCode(line: string, fn: (prose: string) => string): string {
  let out = "";
  let from = 0;
  for (const span of codeSpans(line)) {
    out += fn(line.slice(from, span.start)) + line.slice(span.start, span.end);
    from = span.end;
  }
  return out + fn(line.slice(from));
}

function decode(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

/** The path of `target` seen from `dir`, or null when it climbs above the top. */
function joinPath(dir: string, target: string): string | null {
  const parts = dir === "" ? [] : dir.split("/");
  for (const part of target.split("/")) {
    if (part === "" || part === ".") continue;
    if (part === "..") {
      if (parts.length === 0) return null;
      parts.pop();
    } else parts.push(part);
  }
  return parts.join("/");
}

const hasScheme = (url: string): boolean => /^[a-z][a-z0-9+.-]*:/i.test(url) || url.startsWith("//") || url.startsWith("#");

export function convertImportLinks(markdown: string, pagePath: string, lookup: LinkLookup): ConvertedLinks {
  const dir = dirName(pagePath);
  const files = new Set<string>();
  const counts = { missing: 0, noteEmbeds: 0, blockRefs: 0 };

  const paths = (target: string): string[] => {
    const out: string[] = [];
    const rel = joinPath(dir, target);
    if (rel !== null && rel !== "") out.push(rel);
    const top = joinPath("", target);
    if (top !== null && top !== "" && top !== rel) out.push(top);
    return out;
  };
  const findNote = (target: string): string | null => {
    for (const p of paths(target)) {
      const key = lookup.noteByPath(p) ?? (extension(p) === "md" ? null : lookup.noteByPath(`${p}.md`));
      if (key !== null) return key;
    }
    if (target.includes("/")) return null;
    return lookup.noteByName(target.replace(/\.md$/i, ""));
  };
  const findFile = (target: string): string | null => {
    for (const p of paths(target)) {
      const path = lookup.file(p);
      if (path !== null) return path;
    }
    return target.includes("/") ? null : lookup.fileByName(target);
  };
  const fileFound = (name: string, path: string): string => {
    files.add(path);
    return filePlaceholder(name, path);
  };
  /** Target, heading and label of a wiki link's inside; a block reference is dropped and counted. */
  const wikiParts = (inside: string): { target: string; heading: string | null; label: string | null } => {
    const bar = inside.indexOf("|");
    const label = bar < 0 ? null : inside.slice(bar + 1);
    const ref = bar < 0 ? inside : inside.slice(0, bar);
    const hash = ref.indexOf("#");
    let heading = hash < 0 ? null : ref.slice(hash + 1);
    if (heading?.startsWith("^")) {
      counts.blockRefs++;
      heading = null;
    }
    return { target: (hash < 0 ? ref : ref.slice(0, hash)).trim(), heading: heading?.trim() || null, label };
  };
  const isFileTarget = (target: string): boolean => extension(target) !== "" && extension(target) !== "md";

  const prose = (text: string): string => {
    // Every shape needs a "[": most prose has none.
    if (!text.includes("[")) return text;
    // Embeds: a file comes in; a note embed becomes a link to it.
    let scan = replaceShapes(new TextScan(text), embedShape, (all, inside: string) => {
      const { target, heading } = wikiParts(inside);
      if (target === "") return all;
      if (isFileTarget(target)) {
        const path = findFile(target);
        if (path === null) {
          counts.missing++;
          return all;
        }
        return fileFound(baseName(path), path);
      }
      const key = findNote(target);
      if (key === null) {
        counts.missing++;
        return all;
      }
      counts.noteEmbeds++;
      return notePlaceholder(key, heading);
    });
    // Wiki links.
    scan = replaceShapes(scan, wikiShape, (all, inside: string) => {
      if (inside.startsWith("import-note:")) return all;
      const { target, heading, label } = wikiParts(inside);
      if (target === "") return all;
      if (isFileTarget(target)) {
        const path = findFile(target);
        if (path !== null) return fileFound(label ?? baseName(path), path);
      }
      const key = findNote(target);
      if (key !== null) return notePlaceholder(key, heading, label);
      if (isFileTarget(target)) counts.missing++;
      const name = baseName(target).replace(/\.md$/i, "");
      return `[[${name}${heading ? `#${heading}` : ""}${label !== null ? `|${label}` : ""}]]`;
    });
    // Images.
    scan = replaceShapes(scan, imageShape, (all, alt: string, raw: string) => {
      const url = decode(raw.replace(/^<|>$/g, ""));
      if (hasScheme(url) || url === "") return all;
      const path = findFile(url);
      if (path === null) {
        counts.missing++;
        return all;
      }
      return fileFound(alt.trim() || baseName(path), path);
    });
    // Links.
    scan = replaceShapes(scan, linkShape, (all, label: string, raw: string) => {
      const url = decode(raw.replace(/^<|>$/g, ""));
      if (hasScheme(url) || url === "") return all;
      const ext = extension(url);
      if (ext === "" || ext === "md" || ext === "csv") {
        const key = findNote(url);
        if (key !== null) return notePlaceholder(key, null, label.trim() || null);
      } else {
        const path = findFile(url);
        if (path !== null) return fileFound(label.trim() || baseName(path), path);
      }
      counts.missing++;
      return label;
    });
    return scan.text;
  };

  const lines = markdown.split("\n");
  const isProse = proseLines(lines);
  const text = lines.map((line, i) => (isProse[i] ? outsideCode(line, prose) : line)).join("\n");
  return { text, files: [...files], ...counts };
}
