// The colours of an item's box: its calendar's colour mixed over the card
// (the accent for an item without a known calendar), ink that reads on it,
// and a left edge in the project's colour or the calendar's edge colour.
import type { CSSProperties } from "react";
import type { ThemeColors } from "../../../lib/theme/compute";
import { tintFor } from "../../../lib/theme/projectColours";
import type { Project } from "../../tasks";
import type { PaintedCalendar } from "../model/calendarList";
import type { CalendarItem } from "../model/items";

export interface ItemPaint {
  background: string;
  color: string;
  edge: string;
  dashed: boolean;
}

export function itemPaint(
  item: Pick<CalendarItem, "calendarId">,
  calendar: PaintedCalendar | undefined,
  project: Project | undefined,
  colors: ThemeColors,
): ItemPaint {
  const tint = tintFor(calendar?.paint.color ?? colors.accent, colors);
  if (project) return { background: tint.background, color: tint.text, edge: colors.cat[project.colour.key], dashed: false };
  return { background: tint.background, color: tint.text, edge: calendar?.paint.edge ?? colors.accent, dashed: calendar?.paint.patterned ?? false };
}

export function paintStyle(paint: ItemPaint): CSSProperties {
  return {
    "--item-bg": paint.background,
    "--item-ink": paint.color,
    "--item-edge": paint.edge,
    "--item-edge-style": paint.dashed ? "dashed" : "solid",
  } as CSSProperties;
}

/** Paints by calendar and project, made once each: equal paints keep items from drawing again. */
export function paintLookup(
  calendars: ReadonlyMap<string, PaintedCalendar>,
  projectOf: (item: CalendarItem) => Project | undefined,
  colors: ThemeColors,
): (item: CalendarItem) => ItemPaint {
  const cache = new Map<string, ItemPaint>();
  return (item) => {
    const project = projectOf(item);
    const key = `${item.calendarId ?? ""}\n${project?.id ?? ""}`;
    const known = cache.get(key);
    if (known) return known;
    const made = itemPaint(item, item.calendarId ? calendars.get(item.calendarId) : undefined, project, colors);
    cache.set(key, made);
    return made;
  };
}
