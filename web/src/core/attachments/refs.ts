// Attachments appear in a note's text as Markdown image references whose
// target is "attachment:" and the file's hash.

/** The reference pattern; each match gives the escaped name and the hash. */
export const ATTACHMENT_REF = /!\[((?:\\.|[^\\\]\n])*)\]\(attachment:([0-9a-f]{64})\)/g;

export interface AttachmentRefMatch {
  /** Offset of the "!" in the text. */
  from: number;
  /** Offset just past the ")". */
  to: number;
  /** The name with its backslash escapes removed. */
  name: string;
  hash: string;
}

/** ![name](attachment:hash), with line breaks in the name made one space and \, [ and ] escaped. */
export function attachmentRef(name: string, hash: string): string {
  const escaped = name.replace(/[\r\n]+/g, " ").replace(/[\\[\]]/g, (c) => `\\${c}`);
  return `![${escaped}](attachment:${hash})`;
}

export function parseAttachmentRefs(text: string): AttachmentRefMatch[] {
  const out: AttachmentRefMatch[] = [];
  for (const match of text.matchAll(ATTACHMENT_REF)) {
    const from = match.index;
    out.push({
      from,
      to: from + match[0].length,
      name: match[1]!.replace(/\\(.)/g, "$1"),
      hash: match[2]!,
    });
  }
  return out;
}

export interface RefInsertion {
  from: number;
  insert: string;
  /** Where the cursor goes afterwards. */
  cursor: number;
}

/**
 * Where and how to insert references at a position: on lines of their own,
 * the cursor after them.
 */
export function refInsertion(
  position: number,
  before: string | null | undefined,
  after: string | null | undefined,
  refs: readonly string[],
): RefInsertion {
  let insert = (before && before !== "\n" ? "\n" : "") + refs.join("\n");
  if (after === "\n") return { from: position, insert, cursor: position + insert.length + 1 };
  insert += "\n";
  return { from: position, insert, cursor: position + insert.length };
}
