// The token that tells a note's editor to draw its chips, links and
// attachments again: it changes with the notes resolver and with any task,
// project or attachment record, and stays the same object otherwise.
import { ATTACHMENT_TYPE } from "../../../../core/attachments/manager";
import type { RecordEngine } from "../../../../core/data/engine";
import { versionsOf } from "../../../tasks";
import type { NotesData } from "../../model/data";

const tokens = new WeakMap<NotesData["resolve"], { records: string; token: object }>();

export function editorVersion(engine: RecordEngine, resolve: NotesData["resolve"]): object {
  const records = versionsOf(engine, "task", "project", ATTACHMENT_TYPE);
  const known = tokens.get(resolve);
  if (known?.records === records) return known.token;
  const token = {};
  tokens.set(resolve, { records, token });
  return token;
}
