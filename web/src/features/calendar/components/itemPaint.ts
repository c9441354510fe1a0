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

// Each distinct paint becomes one class in a style sheet of its own: thousands
// of boxes then share a rule instead of carrying four properties each, which
// their style and the new week's frame pay for. Values are set through the
// declaration, so a colour text cannot reach beyond its property.
const classes = new Map<string, string>();
let sheet: CSSStyleSheet | null = null;

/** The class that gives a box the paint's custom properties (as paintStyle does). */
export function paintClass(paint: ItemPaint): string {
  const made = byObject.get(paint);
  if (made && made.sheet === sheet && sheet?.ownerNode?.isConnected) return made.name;
  const name = classByValues(paint);
  byObject.set(paint, { name, sheet: sheet! });
  return name;
}

// Paints are shared objects (see paintLookup): most boxes find theirs here,
// as long as the sheet its class was made in is still the page's.
const byObject = new WeakMap<ItemPaint, { name: string; sheet: CSSStyleSheet }>();

function classByValues(paint: ItemPaint): string {
  const style = paintStyle(paint) as Record<string, string>;
  const key = Object.values(style).join("\n");
  // A page that replaced its head (tests do) lost the sheet: make it again.
  if (sheet && !sheet.ownerNode?.isConnected) {
    sheet = null;
    classes.clear();
  }
  const known = classes.get(key);
  if (known) return known;
  const name = `cal-paint-${classes.size}`;
  if (!sheet) {
    const element = document.createElement("style");
    element.dataset.calendarPaints = "";
    document.head.appendChild(element);
    sheet = element.sheet!;
  }
  const rule = sheet.cssRules[sheet.insertRule(`.${name} {}`, sheet.cssRules.length)] as CSSStyleRule;
  for (const [property, value] of Object.entries(style)) rule.style.setProperty(property, value);
  classes.set(key, name);
  return name;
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
