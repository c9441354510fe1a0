// The lines under a note's title: that it is a template, that it is shown
// as a conflict, and the files being attached or that could not be.
import type { AttachmentNotice } from "../../../core/attachments/manager";
import { conflictLine } from "./titles";

export type NoteNotice =
  | { kind: "template" }
  | { kind: "conflict"; text: string }
  | { kind: "adding"; id: number; text: string }
  | { kind: "failed"; id: number; text: string };

export interface NoteNoticeInput {
  isTemplate: boolean;
  /** The title shown, and whether it carries the conflict suffix. */
  displayTitle: string;
  conflict: boolean;
  /** Files being added; null where this page shows none (a pane that is not active). */
  attachments: readonly AttachmentNotice[] | null;
}

export function noteNotices({ isTemplate, displayTitle, conflict, attachments }: NoteNoticeInput): NoteNotice[] {
  const out: NoteNotice[] = [];
  if (isTemplate) out.push({ kind: "template" });
  if (conflict) out.push({ kind: "conflict", text: conflictLine(displayTitle) });
  for (const a of attachments ?? []) {
    out.push(
      a.error !== undefined
        ? { kind: "failed", id: a.id, text: `Couldn't attach “${a.name}”: ${a.error}` }
        : { kind: "adding", id: a.id, text: `Adding “${a.name}”… ${Math.floor(a.progress * 100)}%` },
    );
  }
  return out;
}
