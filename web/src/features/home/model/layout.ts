// The Home layout: widgets on a 12-column grid that fall upwards into free
// space. Pure functions over a widget list; the list itself is one synced
// setting, so it follows the user to every device.
import type { RecordEngine } from "../../../core/data/engine";
import { SETTING_TYPE } from "../../../core/data/settings";

export const WIDGET_TYPES = ["note", "tasks", "agenda", "board", "progress", "next", "quests", "streak", "recap"] as const;
export type WidgetType = (typeof WIDGET_TYPES)[number];

export interface Widget {
  id: string;
  type: WidgetType;
  x: number;
  y: number;
  w: number;
  h: number;
  config: Record<string, unknown>;
}

export const HOME_ID = "home";

export const DEFAULT_WIDGETS: readonly Widget[] = [
  { id: "default-today", type: "tasks", x: 0, y: 0, w: 6, h: 8, config: { title: "Today", filter: "today", limit: 10 } },
  { id: "default-agenda", type: "agenda", x: 6, y: 0, w: 6, h: 8, config: { days: 3 } },
  { id: "default-note", type: "note", x: 0, y: 8, w: 6, h: 7, config: { note_id: null, mode: "preview" } },
  { id: "default-next", type: "next", x: 6, y: 8, w: 6, h: 7, config: {} },
];

export const DEFAULT_SIZES: Record<WidgetType, [number, number]> = {
  note: [6, 7],
  tasks: [6, 8],
  agenda: [6, 8],
  board: [6, 6],
  progress: [4, 6],
  next: [6, 8],
  quests: [6, 9],
  streak: [4, 5],
  recap: [6, 5],
};

const clampTo = (v: number, lo: number, hi: number): number => Math.min(hi, Math.max(lo, v));
const rounded = (v: unknown, fallback: number): number => (typeof v === "number" && Number.isFinite(v) ? Math.round(v) : fallback);

function clampWidget(w: Widget): Widget {
  const width = clampTo(w.w, 3, 12);
  return { ...w, w: width, x: clampTo(w.x, 0, 12 - width), y: Math.max(0, w.y), h: clampTo(w.h, 3, 40) };
}

const overlaps = (a: Widget, b: Widget): boolean => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;

/** Gravity upwards: each widget, top to bottom, rises to row 0 or to just under what it would overlap. */
export function compact(widgets: readonly Widget[], focus: string | null = null): Widget[] {
  const order = [...widgets].sort(
    (a, b) => a.y - b.y || (a.id === focus ? -1 : b.id === focus ? 1 : 0) || a.x - b.x || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0),
  );
  const placed: Widget[] = [];
  const rows = new Map<string, number>();
  for (const w of order) {
    const moving = { ...w, y: 0 };
    for (let hit = placed.find((p) => overlaps(moving, p)); hit; hit = placed.find((p) => overlaps(moving, p))) moving.y = hit.y + hit.h;
    placed.push(moving);
    rows.set(w.id, moving.y);
  }
  return widgets.map((w) => ({ ...w, y: rows.get(w.id) ?? w.y }));
}

/** The stored list checked and compacted; null (nothing stored) reads as the default layout. */
export function readWidgets(value: unknown): Widget[] {
  if (value === null || value === undefined) return DEFAULT_WIDGETS.map((w) => ({ ...w, config: { ...w.config } }));
  if (!Array.isArray(value)) return [];
  const seen = new Set<string>();
  const out: Widget[] = [];
  for (const entry of value) {
    if (typeof entry !== "object" || entry === null || Array.isArray(entry)) continue;
    const e = entry as Record<string, unknown>;
    if (typeof e.id !== "string" || e.id === "" || seen.has(e.id) || !WIDGET_TYPES.includes(e.type as WidgetType)) continue;
    seen.add(e.id);
    const config = typeof e.config === "object" && e.config !== null && !Array.isArray(e.config) ? { ...(e.config as Record<string, unknown>) } : {};
    out.push(clampWidget({ id: e.id, type: e.type as WidgetType, x: rounded(e.x, 0), y: rounded(e.y, 0), w: rounded(e.w, 6), h: rounded(e.h, 6), config }));
  }
  return compact(out);
}

export const WIDGET_NAMES: Partial<Record<WidgetType, string>> = { progress: "Progress", quests: "Quests" };

/**
 * Puts the game widgets not yet on Home side by side at the top (12 wide
 * for one, 6 each for two), moves everything else down by the tallest, and
 * compacts. `newId` names each new widget.
 */
export function addWidgetsAtTop(widgets: readonly Widget[], types: readonly ("progress" | "quests")[], newId: (type: WidgetType) => string): { widgets: Widget[]; added: WidgetType[] } {
  const missing = types.filter((t, i) => types.indexOf(t) === i && !widgets.some((w) => w.type === t));
  if (missing.length === 0) return { widgets: [...widgets], added: [] };
  const width = missing.length === 1 ? 12 : 6;
  const fresh: Widget[] = missing.map((type, i) => ({ id: newId(type), type, x: i * width, y: 0, w: width, h: DEFAULT_SIZES[type][1], config: type === "progress" ? { mode: "full" } : {} }));
  const drop = Math.max(...fresh.map((w) => w.h));
  return { widgets: compact([...fresh, ...widgets.map((w) => ({ ...w, y: w.y + drop }))]), added: missing };
}

/** Home's widgets as stored (or the default layout). */
export function homeWidgets(engine: RecordEngine): Widget[] {
  return readWidgets(engine.get(SETTING_TYPE, HOME_ID)?.fields.widgets);
}

export async function saveHomeWidgets(engine: RecordEngine, widgets: readonly Widget[]): Promise<void> {
  await engine.set(SETTING_TYPE, HOME_ID, { widgets: widgets.map(({ id, type, x, y, w, h, config }) => ({ id, type, x, y, w, h, config })) });
}

/** When the ADHD-mode offer to add game widgets was made, or null. */
export function adhdOfferAt(engine: RecordEngine): number | null {
  const v = engine.get(SETTING_TYPE, HOME_ID)?.fields.adhd_offer;
  return typeof v === "number" && Number.isFinite(v) ? v : null;
}

export async function markAdhdOffer(engine: RecordEngine, at: number): Promise<void> {
  await engine.set(SETTING_TYPE, HOME_ID, { adhd_offer: at });
}
