// Backlinks: for each note, the notes whose text links to it, with the
// first link's line as a snippet. Only texts that changed are indexed again.
import type { LinkResolver, WikiLink } from "./links";
import { parseWikiLinks } from "./links";
import { compareLocale, compareText } from "./siblingOrder";
import { noteSnippet } from "./snippets";
import type { NoteView } from "./views";

export interface Backlink {
  note: NoteView;
  snippet: string;
  /** Links from that note to this one. */
  count: number;
}

interface Source {
  text: string;
  /** Target id → the first link's span and how many links there are. */
  targets: Map<string, { from: number; to: number; count: number }>;
}

export class BacklinkIndex {
  private readonly ids: Set<string>;
  private readonly sources = new Map<string, Source>();
  private readonly reverse = new Map<string, Set<string>>();

  constructor(
    notes: readonly NoteView[],
    private readonly resolve: LinkResolver,
  ) {
    this.ids = new Set(notes.map((n) => n.id));
  }

  /**
   * Indexes the given notes' texts again where they changed; drops notes
   * without text. A note's own links never change its backlinks, so the
   * note whose backlinks are about to be read may be passed as `kept`: its
   * entry stays as indexed while its text changes with each keystroke.
   */
  update(
    ids: Iterable<string>,
    textOf: (id: string) => string | undefined,
    linksOf: (id: string) => readonly WikiLink[] | undefined = () => undefined,
    kept?: string,
  ): void {
    let withText = 0;
    const given = new Set<string>();
    for (const id of ids) {
      if (!this.ids.has(id) || given.has(id)) continue;
      given.add(id);
      const text = id === kept && this.sources.has(id) ? this.sources.get(id)!.text : textOf(id);
      if (text === undefined || text === "") {
        this.drop(id);
        continue;
      }
      withText++;
      if (this.sources.get(id)?.text === text) continue;
      this.drop(id);
      const targets: Source["targets"] = new Map();
      for (const link of linksOf(id) ?? parseWikiLinks(text)) {
        const target = this.resolve(link.target);
        if (!target || target.id === id) continue;
        const known = targets.get(target.id);
        if (known) known.count++;
        else targets.set(target.id, { from: link.from, to: link.to, count: 1 });
      }
      this.sources.set(id, { text, targets });
      for (const target of targets.keys()) {
        let set = this.reverse.get(target);
        if (!set) this.reverse.set(target, (set = new Set()));
        set.add(id);
      }
    }
    if (this.sources.size > withText) {
      for (const id of [...this.sources.keys()]) if (!given.has(id)) this.drop(id);
    }
  }

  /** The notes linking to `note` that `noteOf` still finds, by title and id. */
  of(note: string, noteOf: (id: string) => NoteView | undefined): Backlink[] {
    const out: Backlink[] = [];
    for (const id of this.reverse.get(note) ?? []) {
      const source = this.sources.get(id);
      const from = noteOf(id);
      const link = source?.targets.get(note);
      if (!source || !from || !link) continue;
      out.push({ note: from, snippet: noteSnippet(source.text, link.from, link.to, 140), count: link.count });
    }
    return out.sort((a, b) => compareLocale(a.note.title, b.note.title) || compareText(a.note.id, b.note.id));
  }

  private drop(id: string): void {
    const source = this.sources.get(id);
    if (!source) return;
    this.sources.delete(id);
    for (const target of source.targets.keys()) {
      const set = this.reverse.get(target);
      set?.delete(id);
      if (set?.size === 0) this.reverse.delete(target);
    }
  }
}
