// Ids of the notes the service makes for a routine: derived from the
// routine and the date, so every device asks for the same note.
import { hashId, LONGEST_ID } from "../../../../core/data/hashId";

const OCCURRENCE_PREFIX = "note-occ-";
const LOG_PREFIX = "note-log-";

/** The routine id, or "h" and its hash when prefix, id and suffix would exceed the longest id. */
function routinePart(routineId: string, prefix: string, suffix: string): string {
  return prefix.length + routineId.length + suffix.length > LONGEST_ID ? `h${hashId(routineId)}` : routineId;
}

/** `date` is a local calendar date, yyyy-mm-dd. */
export function occurrenceNoteId(routineId: string, date: string): string {
  const suffix = `-${date.replace(/-/g, "")}`;
  return OCCURRENCE_PREFIX + routinePart(routineId, OCCURRENCE_PREFIX, suffix) + suffix;
}

/** Everything of an occurrence note's id before the eight digits. */
export function occurrenceNotePrefix(routineId: string): string {
  return OCCURRENCE_PREFIX + routinePart(routineId, OCCURRENCE_PREFIX, "-00000000") + "-";
}

export function logNoteId(routineId: string): string {
  return LOG_PREFIX + routinePart(routineId, LOG_PREFIX, "");
}

/** The latest earlier occurrence note among `ids`: its date digits, or null. */
export function previousOccurrence(ids: Iterable<string>, routineId: string, date: string): string | null {
  const prefix = occurrenceNotePrefix(routineId);
  const day = date.replace(/-/g, "");
  let best: string | null = null;
  for (const id of ids) {
    if (!id.startsWith(prefix)) continue;
    const digits = id.slice(prefix.length);
    if (!/^\d{8}$/.test(digits) || digits >= day) continue;
    if (best === null || digits > best.slice(prefix.length)) best = id;
  }
  return best;
}
