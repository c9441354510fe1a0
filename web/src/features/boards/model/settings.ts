// The `boards` settings group: the default columns of new boards, the card
// fields, and the sprint settings shared by every project.
import type { RecordEngine } from "../../../core/data/engine";
import { boolField, intField, oneOfField, settingsSection, type Parser } from "../../../core/data/settings";
import { BUILT_IN_COLUMNS, parseDefaultColumns, type DefaultColumn } from "../../tasks";
import { CARD_FIELDS, type CardField } from "./prefs";

export interface BoardSettings {
  defaultColumns: DefaultColumn[];
  cardFields: CardField[];
  sprintLengthDays: number;
  sprintStartWeekday: number;
  sprintAutoCreate: boolean;
  sprintRollover: "next" | "backlog";
  /** When the board sprints were folded into shared ones (ms), or null. */
  sprintsSharedAt: number | null;
}

export const BOARD_SETTINGS_ID = "boards";

const stampField: Parser<number | null> = (v) => (v === null || (typeof v === "number" && Number.isFinite(v)) ? v : undefined);

/** Known fields, kept in their fixed order. */
const cardFieldsField: Parser<CardField[]> = (v) => (Array.isArray(v) ? CARD_FIELDS.filter((f) => v.includes(f)) : undefined);

export const boardSettingsSection = settingsSection<BoardSettings>(
  BOARD_SETTINGS_ID,
  {
    defaultColumns: [...BUILT_IN_COLUMNS],
    cardFields: [...CARD_FIELDS],
    sprintLengthDays: 14,
    sprintStartWeekday: 1,
    sprintAutoCreate: true,
    sprintRollover: "next",
    sprintsSharedAt: null,
  },
  {
    defaultColumns: ["default_columns", parseDefaultColumns],
    cardFields: ["card_fields", cardFieldsField],
    sprintLengthDays: ["sprint_length_days", intField(1, 365)],
    sprintStartWeekday: ["sprint_start_weekday", intField(0, 6)],
    sprintAutoCreate: ["sprint_auto_create", boolField],
    sprintRollover: ["sprint_rollover", oneOfField(["next", "backlog"] as const)],
    sprintsSharedAt: ["sprints_shared_at", stampField],
  },
);

export function boardSettings(engine: RecordEngine): BoardSettings {
  return boardSettingsSection.get(engine);
}
