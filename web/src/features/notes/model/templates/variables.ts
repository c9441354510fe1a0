// Template variables and filling them in. Placeholders that name no
// variable stay as written, so a note about {{mustache}} survives.

export type TemplateVariable = "date" | "today" | "weekday" | "time" | "title" | "project" | "sprint" | "previous";

export const TEMPLATE_VARIABLES: readonly { name: TemplateVariable; meaning: string }[] = [
  { name: "date", meaning: "the date, written out" },
  { name: "today", meaning: "the same as {{date}}" },
  { name: "weekday", meaning: "the day of the week" },
  { name: "time", meaning: "the time it was made" },
  { name: "title", meaning: "the task or routine (else the note’s title)" },
  { name: "project", meaning: "its project" },
  { name: "sprint", meaning: "the current sprint" },
  { name: "previous", meaning: "a link to the previous occurrence’s note (routines)" },
];

/** Shown for `previous` when there is no earlier occurrence, and outside routines. */
export const NO_PREVIOUS = "—";

export type TemplateValues = Partial<Record<TemplateVariable, string>>;

const NAMES = new Set<string>(TEMPLATE_VARIABLES.map((v) => v.name));

export function fillTemplate(text: string, values: TemplateValues): string {
  return text.replace(/\{\{([^{}]*)\}\}/g, (whole, inner: string) => {
    const name = inner.trim();
    if (!NAMES.has(name)) return whole;
    const value = values[name as TemplateVariable];
    if (name === "previous") return value ? value : NO_PREVIOUS;
    return value ?? "";
  });
}

/** Whether a text holds a placeholder of a known variable. */
export function hasPlaceholder(text: string): boolean {
  for (const match of text.matchAll(/\{\{([^{}]*)\}\}/g)) if (NAMES.has(match[1]!.trim())) return true;
  return false;
}
