// The `general` settings group: appearance, date conventions and the start
// page. Stored as one `setting` record; bad values read as the default.
import { boolField, oneOfField, settingsSection, type Parser } from "../../core/data/settings";
import type { DateFormat, TimeFormat, WeekStart } from "../../lib/dates/format";
import { ownLookup } from "../../lib/ownLookup";
import { APPEARANCE_DEFAULTS, type Appearance, type LineSpacing, type ThemeSetting } from "../../lib/theme/appearance";
import type { ColourVision } from "../../lib/theme/colour";
import { ACCENT_KEYS, PALETTE_KEYS, type AccentKey, type PaletteKey } from "../../lib/theme/palettes";

export type { DateFormat, TimeFormat, WeekStart } from "../../lib/dates/format";
export { CVD_OPTIONS, cvdAttr, type LineSpacing, type ThemeSetting } from "../../lib/theme/appearance";
export type StartPage = "home" | "today" | "inbox" | "calendar" | "notes" | "board:all";

export interface GeneralSettings extends Appearance {
  weekStart: WeekStart;
  timeFormat: TimeFormat;
  dateFormat: DateFormat;
  startPage: StartPage;
}

export const GENERAL_DEFAULTS: GeneralSettings = {
  ...APPEARANCE_DEFAULTS,
  weekStart: "locale",
  timeFormat: "locale",
  dateFormat: "locale",
  startPage: "home",
};

// Accent keys renamed since earlier releases.
const OLDER_ACCENTS: Readonly<Record<string, AccentKey>> = { green: "teal", rose: "plum" };

const accentField: Parser<AccentKey> = (v) => {
  if (typeof v !== "string") return undefined;
  const key = ownLookup(OLDER_ACCENTS, v) ?? v;
  return (ACCENT_KEYS as readonly string[]).includes(key) ? (key as AccentKey) : undefined;
};

const fontScaleField: Parser<number> = (v) =>
  typeof v === "number" && Number.isFinite(v) && v >= 0.9 && v <= 1.25 ? v : undefined;

const weekStartField: Parser<WeekStart> = (v) =>
  v === "locale" || (typeof v === "number" && Number.isInteger(v) && v >= 0 && v <= 6)
    ? (v as WeekStart)
    : undefined;

export const general = settingsSection<GeneralSettings>("general", GENERAL_DEFAULTS, {
  theme: ["theme", oneOfField<ThemeSetting>(["system", "light", "dark"])],
  palette: ["palette", oneOfField<PaletteKey>(PALETTE_KEYS)],
  reduceGlare: ["reduce_glare", boolField],
  lineSpacing: ["line_spacing", oneOfField<LineSpacing>(["normal", "relaxed"])],
  accent: ["accent", accentField],
  cvd: ["cvd", oneOfField<ColourVision>(["standard", "red-green", "blue-yellow"])],
  fontScale: ["font_scale", fontScaleField],
  weekStart: ["week_start", weekStartField],
  timeFormat: ["time_format", oneOfField<TimeFormat>(["locale", "12h", "24h"])],
  dateFormat: ["date_format", oneOfField<DateFormat>(["locale", "iso", "dmy", "mdy"])],
  startPage: ["start_page", oneOfField<StartPage>(["home", "today", "inbox", "calendar", "notes", "board:all"])],
});

/** Checks values kept in the application's own names (camelCase), as in local storage. */
export function readGeneralValues(values: unknown): GeneralSettings {
  if (!values || typeof values !== "object" || Array.isArray(values)) return { ...GENERAL_DEFAULTS };
  return general.read(general.cells(values as Partial<GeneralSettings>));
}

/** The path a start page opens. */
export function startPath(page: StartPage | string): string {
  return page === "board:all" ? "/board/all" : "/" + page;
}
