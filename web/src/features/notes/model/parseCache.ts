// One parse per note body: its wiki links, attachment embeds, embedded
// task ids and tags, parsed again only when the text changed.
import { parseAttachmentRefs, type AttachmentRefMatch } from "../../../core/attachments/refs";
import { parseWikiLinks, type WikiLink } from "./links";
import { noteTags } from "./tags";
import { parseTaskEmbeds } from "./taskEmbeds";

export interface NoteParse {
  links: WikiLink[];
  embeds: AttachmentRefMatch[];
  /** Distinct embedded task ids, first seen first. */
  tasks: string[];
  tags: string[];
}

export function parseNote(text: string): NoteParse {
  return {
    links: parseWikiLinks(text),
    embeds: parseAttachmentRefs(text),
    tasks: [...new Set(parseTaskEmbeds(text).map((e) => e.id))],
    tags: noteTags(text),
  };
}

export class NoteParseCache {
  private readonly entries = new Map<string, { text: string; parse: NoteParse }>();

  constructor(private readonly textOf: (id: string) => string | undefined) {}

  /** The parse of the note's known text, or undefined when its text is not known. */
  get(id: string): NoteParse | undefined {
    const text = this.textOf(id);
    if (text === undefined) {
      this.entries.delete(id);
      return undefined;
    }
    const hit = this.entries.get(id);
    if (hit && hit.text === text) return hit.parse;
    const parse = parseNote(text);
    this.entries.set(id, { text, parse });
    return parse;
  }
}
