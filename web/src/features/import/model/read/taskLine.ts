// One task line of a Markdown note, as the Tasks plugin and Dataview write
// its dates, repeat and priority: emoji markers or [name:: value] fields.

export interface TaskLine {
  title: string;
  due: string | null;
  scheduled: string | null;
  start: string | null;
  done: string | null;
  repeat: string | null;
  priority: number;
}

const VS = "\uFE0F?";
const MARKERS = "📅⏳🛫✅➕❌🔺⏫🔼🔽⏬🆔⛔🔁";
const EMOJI_DATE: Record<string, keyof TaskLine | null> = { "📅": "due", "⏳": "scheduled", "🛫": "start", "✅": "done", "➕": null, "❌": null };
const FIELD_DATE: Record<string, keyof TaskLine | null> = { due: "due", scheduled: "scheduled", start: "start", completion: "done", created: null, cancelled: null };
const EMOJI_PRIORITY: Record<string, number> = { "🔺": 1, "⏫": 2, "🔼": 3, "🔽": 4, "⏬": 4 };

/**
 * `text.replace(pattern, fn)` for a pattern that ends with "]" and holds no
 * other: no match ends after the last "]", and without one after it, a
 * search would read on to the end from every "[".
 */
function replaceUpToLastClose(text: string, pattern: RegExp, fn: (all: string, value: string) => string): string {
  const end = text.lastIndexOf("]") + 1;
  return text.slice(0, end).replace(pattern, fn) + text.slice(end);
}

export function parseTaskLine(text: string): TaskLine {
  const out: TaskLine = { title: "", due: null, scheduled: null, start: null, done: null, repeat: null, priority: 4 };
  const set = (field: keyof TaskLine | null | undefined, date: string): void => {
    if (field) (out as unknown as Record<string, string>)[field] = date;
  };
  let s = text
    .replace(new RegExp(`(📅|⏳|🛫|✅|➕|❌)${VS}\\s*(\\d{4}-\\d{2}-\\d{2})`, "gu"), (_all, mark: string, date: string) => {
      set(EMOJI_DATE[mark], date);
      return " ";
    })
    .replace(/\[\s*(due|scheduled|start|completion|created|cancelled)\s*::\s*(\d{4}-\d{2}-\d{2})\s*\]/giu, (_all, name: string, date: string) => {
      set(FIELD_DATE[name.toLowerCase()], date);
      return " ";
    })
    .replace(new RegExp(`🔁${VS}\\s*([^${MARKERS}[]*)`, "u"), (_all, repeat: string) => {
      out.repeat = repeat.trim() || null;
      return " ";
    });
  s = replaceUpToLastClose(s, /\[\s*repeat\s*::\s*([^\]]*)\]/iu, (_all, repeat) => {
    out.repeat = repeat.trim() || null;
    return " ";
  }).replace(new RegExp(`(🔺|⏫|🔼|🔽|⏬)${VS}`, "gu"), (_all, mark: string) => {
    out.priority = EMOJI_PRIORITY[mark]!;
    return " ";
  });
  s = replaceUpToLastClose(s, /\[\s*priority\s*::\s*([^\]]*)\]/iu, (_all, value) => {
    const v = value.trim().toLowerCase();
    out.priority = v === "highest" || v === "urgent" ? 1 : v === "high" ? 2 : v === "medium" ? 3 : 4;
    return " ";
  }).replace(new RegExp(`(🆔|⛔)${VS}\\s*[^\\s${MARKERS}]*`, "gu"), " ");
  s = s.replace(/\s\^[A-Za-z0-9-]+\s*$/, "");
  out.title = s.replace(/\s+/g, " ").trim();
  return out;
}
