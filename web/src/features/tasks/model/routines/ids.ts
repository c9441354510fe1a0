// Derived ids: every device computes the same id for the same occurrence,
// split or migrated routine, so their writes merge cell by cell.
import { hashId, LONGEST_ID } from "../../../../core/data/hashId";
import { dateDigits, isCalendarDate } from "../../../../lib/dates/calendar";

/** Room kept free after an occurrence id for its checklist suffix ("-s1" …). */
const CHECKLIST_ROOM = 4;

/** "occ-<routine>-<YYYYMMDD>", or "occ-h<hash of the routine id>-<YYYYMMDD>" when that would leave no room. */
export function occurrenceId(routineId: string, date: string): string {
  const digits = dateDigits(date);
  const plain = `occ-${routineId}-${digits}`;
  return plain.length + CHECKLIST_ROOM > LONGEST_ID ? `occ-h${hashId(routineId)}-${digits}` : plain;
}

/** The id of checklist item `index` (from 0) of an occurrence. */
export function checklistId(occurrence: string, index: number): string {
  return `${occurrence}-s${index + 1}`;
}

export type ParsedOccurrenceId = { date: string; routineId: string; hash?: undefined } | { date: string; hash: string; routineId?: undefined };

const OCCURRENCE_ID = /^occ-(.+)-(\d{4})(\d{2})(\d{2})$/;
const HASHED = /^h([0-9a-f]{16})$/;

/** The routine part (or its hash) and the date of an occurrence id, or null. */
export function parseOccurrenceId(id: string): ParsedOccurrenceId | null {
  const m = OCCURRENCE_ID.exec(id);
  if (!m) return null;
  const date = `${m[2]}-${m[3]}-${m[4]}`;
  if (!isCalendarDate(date)) return null;
  const middle = m[1] as string;
  const hashed = HASHED.exec(middle);
  return hashed ? { date, hash: hashed[1] as string } : { date, routineId: middle };
}

/** A derived routine id: the text itself, or "rt-h<hash>" when it is longer than 64. */
function derivedRoutineId(text: string): string {
  return text.length > LONGEST_ID ? `rt-h${hashId(text)}` : text;
}

/** The later half of a routine split at a date. */
export function splitRoutineId(routineId: string, date: string): string {
  return derivedRoutineId(`rt-${routineId}-${dateDigits(date)}`);
}

/** A routine made from an older repeating task. */
export function migratedRoutineId(taskId: string): string {
  return derivedRoutineId(`rt-${taskId}`);
}
