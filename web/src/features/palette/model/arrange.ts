// The palette's list for a typed text: command mode, recents, the ranked
// sections and, after them, "Create".
import { COMMAND_SECTIONS, LIMITS_NO_QUERY, LIMITS_QUERY, rankItems, SECTION_ORDER, type PaletteItem, type RankedSection } from "./ranking";

export interface ParsedQuery {
  /** The text started with ">": only commands. */
  readonly command: boolean;
  readonly query: string;
}

export function parseQuery(raw: string, mainPage: boolean): ParsedQuery {
  const trimmed = raw.trimStart();
  if (mainPage && trimmed.startsWith(">")) return { command: true, query: trimmed.slice(1).trim() };
  return { command: false, query: raw.trim() };
}

export interface ArrangeInput {
  readonly items: readonly PaletteItem[];
  readonly raw: string;
  readonly mainPage: boolean;
  readonly recents: readonly string[];
  /** Built for the query only when asked for (main page, a query, not command mode). */
  readonly create?: (query: string) => readonly PaletteItem[];
}

export function arrange({ items, raw, mainPage, recents, create }: ArrangeInput): RankedSection[] {
  if (!mainPage) return rankItems(items, raw.trim(), SECTION_ORDER, {});
  const { command, query } = parseQuery(raw, true);
  const pool = command ? items.filter((item) => COMMAND_SECTIONS.has(item.section)) : items;
  if (query === "") {
    const byKey = new Map(pool.map((item) => [item.key, item]));
    const recent: PaletteItem[] = [];
    for (const key of recents) {
      const item = byKey.get(key);
      if (item && recent.length < LIMITS_NO_QUERY.Recent!) recent.push(item);
    }
    const shown = new Set(recent);
    const rest = rankItems(
      pool.filter((item) => !shown.has(item)),
      "",
      SECTION_ORDER,
      LIMITS_NO_QUERY,
    );
    return recent.length > 0 ? [{ section: "Recent", items: recent }, ...rest] : rest;
  }
  const ranked = rankItems(pool, query, SECTION_ORDER, LIMITS_QUERY);
  if (command || !create) return ranked;
  const made = create(query);
  return made.length > 0 ? [...ranked, { section: "Create", items: made }] : ranked;
}

export function flatten(sections: readonly RankedSection[]): PaletteItem[] {
  return sections.flatMap((s) => s.items);
}
