// Dates and times as the exporting apps write them in words and numbers.

export interface DateTime {
  date: string;
  time: string | null;
}

const pad = (n: number): string => String(n).padStart(2, "0");

/** "HH:MM" from "9", "9:30", "9.30pm", "21:05:10", "12 a.m."; null when it isn't a time. */
export function parseTimeText(text: string): string | null {
  const m = /^(\d{1,2})(?::(\d{2})(?::(\d{2})(?:\.\d+)?)?)?\s*(?:([ap])\.?\s*(m\.?)?)?$/i.exec(text.trim());
  if (!m) return null;
  const hasMinutes = m[2] !== undefined;
  const meridiem = m[4]?.toLowerCase();
  if (!hasMinutes && !meridiem) return null;
  let hour = Number(m[1]);
  const minute = hasMinutes ? Number(m[2]) : 0;
  if (minute > 59) return null;
  if (meridiem) {
    if (hour < 1 || hour > 12) return null;
    hour = (hour % 12) + (meridiem === "p" ? 12 : 0);
  } else if (hour > 23) return null;
  return `${pad(hour)}:${pad(minute)}`;
}

const MONTHS = ["jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"];
const FULL_MONTHS = ["january", "february", "march", "april", "may", "june", "july", "august", "september", "october", "november", "december"];

function monthOf(word: string): number | null {
  if (!/^[a-z]+\.?$/i.test(word)) return null;
  const i = MONTHS.indexOf(word.slice(0, 3).toLowerCase());
  if (i < 0) return null;
  // A longer word must still be that month's name, not another word.
  const bare = word.replace(/\.$/, "").toLowerCase();
  const full = FULL_MONTHS[i]!;
  if (bare.length > 3 && !full.startsWith(bare) && !(i === 8 && "sept".startsWith(bare))) return null;
  return i + 1;
}

function validDate(y: number, m: number, d: number): string | null {
  if (y < 1900 || y > 2200 || m < 1 || m > 12 || d < 1) return null;
  const days = new Date(Date.UTC(y, m, 0)).getUTCDate();
  return d > days ? null : `${y}-${pad(m)}-${pad(d)}`;
}

function withoutYear(m: number, d: number, today: string): string | null {
  const year = Number(today.slice(0, 4));
  const date = validDate(year, m, d);
  if (date === null) return validDate(year + 1, m, d);
  return date < today ? validDate(year + 1, m, d) : date;
}

const dayOf = (w: string): number | null => (/^\d{1,2}(st|nd|rd|th)?$/i.test(w) ? parseInt(w, 10) : null);

function datePart(text: string, today: string): string | null {
  let m = /^(\d{4})\/(\d{1,2})\/(\d{1,2})$/.exec(text);
  if (m) return validDate(+m[1]!, +m[2]!, +m[3]!);
  m = /^(\d{1,2})\/(\d{1,2})\/(\d{4})$/.exec(text);
  if (m) {
    const [a, b, y] = [+m[1]!, +m[2]!, +m[3]!];
    return a > 12 ? validDate(y, b, a) : validDate(y, a, b);
  }
  const words = text.split(/\s+/).filter((w) => w !== "");
  if (words.length < 2 || words.length > 3) return null;
  const year = words[2];
  if (year !== undefined && !/^\d{4}$/.test(year)) return null;
  let month = monthOf(words[0]!);
  let day = dayOf(words[1]!);
  if (month === null || day === null) {
    month = monthOf(words[1]!);
    day = dayOf(words[0]!);
  }
  if (month === null || day === null) return null;
  return year === undefined ? withoutYear(month, day, today) : validDate(+year, month, day);
}

/**
 * Without a trailing "(GMT…)" or "(UTC…)" note and the blank before it.
 * Found from the end: a pattern tried from each white space of a long run
 * would read the run again from each.
 */
function withoutZoneNote(text: string): string {
  const t = text.trimEnd();
  if (!t.endsWith(")")) return text;
  const open = t.lastIndexOf(")", t.length - 2) + 1;
  const note = /\((?:GMT|UTC)/i.exec(t.slice(open, -1));
  return note ? text.slice(0, open + note.index).trimEnd() : text;
}

/** A date, with a time when one is given; null when the text isn't one. */
export function parseDateText(text: string, today: string): DateTime | null {
  const s = withoutZoneNote(text)
    .replace(/,/g, " ")
    .replace(/\s+/g, " ")
    .trim();
  const iso = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](.+))?$/.exec(s);
  if (iso) {
    const date = validDate(+iso[1]!, +iso[2]!, +iso[3]!);
    if (date === null) return null;
    if (iso[4] === undefined) return { date, time: null };
    const time = parseTimeText(iso[4].replace(/(Z|[+-]\d{2}:?\d{2})$/, ""));
    return time === null ? null : { date, time };
  }
  const words = s.split(" ");
  // At most three words of date, "at" and two of time: anything longer is no date, however long.
  if (words.length > 6) return null;
  // A trailing time may be one word ("9:00am") or two ("9:00 AM"), optionally after "at".
  for (const take of [2, 1]) {
    if (words.length <= take) continue;
    const time = parseTimeText(words.slice(-take).join(" "));
    if (time === null) continue;
    let rest = words.slice(0, -take);
    if (rest[rest.length - 1]?.toLowerCase() === "at") rest = rest.slice(0, -1);
    const date = datePart(rest.join(" "), today);
    if (date !== null) return { date, time };
  }
  const date = datePart(s, today);
  return date === null ? null : { date, time: null };
}
