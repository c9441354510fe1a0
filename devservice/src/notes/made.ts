import { apiError, badRequest } from "../http/errors.js";
import type { Cells, ServiceCell } from "../sync/cells.js";
import type { Clock } from "../util/time.js";
import type { NoteBodies } from "./bodies.js";

/** A body made from a template may not grow past this (placeholders repeated many times). */
export const MAX_MADE_BODY = 16 * 1024 * 1024;

export interface NotePlace {
  title: string;
  folder_id: string | null;
  order: string;
}

export type FromTemplate = NotePlace &
  ({ kind: "template"; template_id: string | null; vars: Record<string, string> } | { kind: "seed"; text: string });

/**
 * `{{ name }}` with a known (trimmed) name becomes its value; every other placeholder
 * stays as written, so a template can mention braces of its own.
 */
export function fillTemplate(text: string, vars: Record<string, string>): string {
  return text.replace(/\{\{([^{}]*)\}\}/g, (whole, name: string) => {
    const n = name.trim();
    return Object.hasOwn(vars, n) ? vars[n]! : whole;
  });
}

/**
 * Notes the service makes under ids the clients choose or derive, so that every device
 * converges on one note: notes from templates (and the seeded default templates) and
 * routine log notes with a dated section per occurrence, newest on top. Both calls are
 * idempotent for an existing id.
 */
export class NoteMaker {
  constructor(
    private readonly cells: Cells,
    private readonly bodies: NoteBodies,
    private readonly now: Clock,
  ) {}

  fromTemplate(accountId: string, noteId: string, req: FromTemplate): { created: boolean; id: string; rev: number } {
    this.refusePurged(accountId, noteId);
    if (this.exists(accountId, noteId)) {
      return { created: false, id: noteId, rev: this.bodies.rev(accountId, noteId) };
    }
    let text: string;
    if (req.kind === "seed") {
      text = req.text;
    } else if (req.template_id === null) {
      text = "";
    } else {
      const tpl = req.template_id;
      if (this.cells.isPurged(accountId, "note", tpl) || !this.exists(accountId, tpl)) {
        throw apiError(404, "template_not_found");
      }
      text = fillTemplate(this.bodies.text(accountId, tpl) ?? "", req.vars);
    }
    if (Buffer.byteLength(text) > MAX_MADE_BODY) throw badRequest("the note would be too large");

    const rev = this.bodies.atomically(accountId, noteId, () => {
      const { rev } = this.bodies.change(accountId, noteId, (body) => {
        if (text !== "") body.insert(0, text);
      });
      this.cells.write(accountId, [
        ...this.recordCells(noteId, req),
        ...(req.kind === "seed" ? [{ t: "note", id: noteId, f: "is_template", v: true }] : []),
        { t: "note", id: noteId, f: "body_rev", v: rev },
      ]);
      return rev;
    });
    return { created: true, id: noteId, rev };
  }

  logHeading(
    accountId: string,
    noteId: string,
    req: NotePlace & { heading: string },
  ): { inserted: boolean; rev: number; anchor: string } {
    this.refusePurged(accountId, noteId);
    const anchor = `## ${req.heading}`;
    const isNew = !this.exists(accountId, noteId);
    const current = isNew ? "" : (this.bodies.text(accountId, noteId) ?? "");
    if (current.split("\n").some((line) => line.trim() === anchor)) {
      return { inserted: false, rev: this.bodies.rev(accountId, noteId), anchor };
    }
    const rev = this.bodies.atomically(accountId, noteId, () => {
      const { rev } = this.bodies.change(accountId, noteId, (body) => body.insert(0, `${anchor}\n\n`));
      this.cells.write(accountId, [
        ...(isNew ? this.recordCells(noteId, req) : []),
        { t: "note", id: noteId, f: "body_rev", v: rev },
      ]);
      return rev;
    });
    return { inserted: true, rev, anchor };
  }

  /** A note exists once any of its cells does, or once its body was ever written. */
  private exists(accountId: string, noteId: string): boolean {
    return this.cells.hasRecord(accountId, "note", noteId) || this.bodies.rev(accountId, noteId) > 0;
  }

  private refusePurged(accountId: string, noteId: string): void {
    if (this.cells.isPurged(accountId, "note", noteId)) throw apiError(410, "gone");
  }

  private recordCells(id: string, place: NotePlace): ServiceCell[] {
    const cell = (f: string, v: unknown): ServiceCell => ({ t: "note", id, f, v });
    return [
      cell("title", place.title),
      cell("folder_id", place.folder_id),
      cell("order", place.order),
      cell("aliases", []),
      cell("created_at", this.now()),
      cell("deleted_at", null),
    ];
  }
}
