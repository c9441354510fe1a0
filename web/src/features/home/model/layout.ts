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

export const GAME_WIDGET_TYPES: readonly WidgetType[] = ["progress", "next", "quests", "streak", "recap"];
export const isGameWidget = (w: Pick<Widget, "type">): boolean => GAME_WIDGET_TYPES.includes(w.type);

function placeAndCompact(widgets: readonly Widget[], id: string, patch: (w: Widget) => Widget): Widget[] {
  if (!widgets.some((w) => w.id === id)) return [...widgets];
  return compact(
    widgets.map((w) => (w.id === id ? clampWidget(patch(w)) : w)),
    id,
  );
}

/** Moves a widget to a cell, clamped into the grid; the others make room around it. */
export function moveWidget(widgets: readonly Widget[], id: string, x: number, y: number): Widget[] {
  return placeAndCompact(widgets, id, (w) => ({ ...w, x: Math.round(x), y: Math.round(y) }));
}

/** Resizes a widget; its width is cut to what fits right of its column. */
export function resizeWidget(widgets: readonly Widget[], id: string, width: number, height: number): Widget[] {
  return placeAndCompact(widgets, id, (w) => ({ ...w, w: Math.min(Math.round(width), 12 - w.x), h: Math.round(height) }));
}

/** Appends a widget below the lowest one, without moving anything else. */
export function addWidget(widgets: readonly Widget[], widget: Omit<Widget, "y" | "x"> & { x?: number }): Widget[] {
  const bottom = widgets.reduce((max, w) => Math.max(max, w.y + w.h), 0);
  return [...widgets, clampWidget({ ...widget, x: widget.x ?? 0, y: bottom })];
}

export function removeWidget(widgets: readonly Widget[], id: string): Widget[] {
  return compact(widgets.filter((w) => w.id !== id));
}

export function updateWidgetConfig(widgets: readonly Widget[], id: string, patch: Record<string, unknown>): Widget[] {
  return widgets.map((w) => (w.id === id ? { ...w, config: { ...w.config, ...patch } } : w));
}

/** The widgets top to bottom, left to right: how a phone stacks them. */
export function readingOrder(widgets: readonly Widget[]): Widget[] {
  return [...widgets].sort((a, b) => a.y - b.y || a.x - b.x || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
}

/**
 * Swaps a widget's place with its neighbour `step` places away in reading
 * order. Widths stay, so a wide widget taking a narrow one's column is
 * pulled back into the grid.
 */
export function shiftWidget(widgets: readonly Widget[], id: string, step: number): Widget[] {
  const order = readingOrder(widgets);
  const i = order.findIndex((w) => w.id === id);
  const j = i + step;
  if (i < 0 || step === 0 || j < 0 || j >= order.length) return [...widgets];
  const a = order[i]!;
  const b = order[j]!;
  const up = j < i ? a : b;
  const swapped = widgets.map((w) => (w.id === a.id ? clampWidget({ ...w, x: b.x, y: b.y }) : w.id === b.id ? clampWidget({ ...w, x: a.x, y: a.y }) : w));
  return compact(swapped, up.id);
}

/** Pixels as whole grid units. */
export const gridUnits = (pixels: number, unit: number): number => Math.round(pixels / unit);

/** What to store for the shown list: it, then the hidden widgets as they were (the game's, by default). */
export function withHiddenWidgets(shown: readonly Widget[], stored: readonly Widget[], hidden: (w: Widget) => boolean = isGameWidget): Widget[] {
  const ids = new Set(shown.map((w) => w.id));
  return [...shown, ...stored.filter((w) => hidden(w) && !ids.has(w.id))];
}

export const sameWidgets = (a: readonly Widget[], b: readonly Widget[]): boolean =>
  JSON.stringify(a.map(storedForm)) === JSON.stringify(b.map(storedForm));

const storedForm = ({ id, type, x, y, w, h, config }: Widget) => ({ id, type, x, y, w, h, config });

/** A new widget of a type with its default size and starting settings. */
export function newWidget(type: WidgetType, id: string): Omit<Widget, "y"> {
  const [w, h] = DEFAULT_SIZES[type];
  return { id, type, x: 0, w, h, config: { ...CATALOGUE_CONFIG[type] } };
}

export const CATALOGUE: readonly { type: WidgetType; name: string }[] = [
  { type: "note", name: "Pinned note" },
  { type: "tasks", name: "Task list" },
  { type: "agenda", name: "Agenda" },
  { type: "board", name: "Board snapshot" },
  { type: "progress", name: "Progress" },
  { type: "next", name: "What next?" },
  { type: "quests", name: "Quests & boss" },
  { type: "streak", name: "Weekly streak" },
  { type: "recap", name: "Weekly recap" },
];

const CATALOGUE_CONFIG: Record<WidgetType, Record<string, unknown>> = {
  note: { note_id: null, mode: "preview" },
  tasks: { title: "", filter: "today", limit: 10 },
  agenda: { days: 3 },
  board: { board_id: "inbox", show: "counts" },
  progress: { mode: "full" },
  next: {},
  quests: {},
  streak: {},
  recap: {},
};

/** Shows a note on Home: nothing when shown already, else the first empty note widget, else a new one. */
export function pinNote(widgets: readonly Widget[], noteId: string, newId: () => string): Widget[] | null {
  if (widgets.some((w) => w.type === "note" && w.config.note_id === noteId)) return null;
  const empty = widgets.find((w) => w.type === "note" && (typeof w.config.note_id !== "string" || w.config.note_id === ""));
  if (empty) return updateWidgetConfig(widgets, empty.id, { note_id: noteId });
  const fresh = newWidget("note", newId());
  return addWidget(widgets, { ...fresh, config: { ...fresh.config, note_id: noteId } });
}

/** Takes every widget showing a note off Home; null when none does. */
export function unpinNote(widgets: readonly Widget[], noteId: string): Widget[] | null {
  const left = widgets.filter((w) => !(w.type === "note" && w.config.note_id === noteId));
  return left.length === widgets.length ? null : compact(left);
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

/** A random version-4 UUID for a new widget. */
export const newWidgetId = (): string => crypto.randomUUID();

/** "Pin to Home" from a note's page. */
export async function pinNoteToHome(engine: RecordEngine, noteId: string): Promise<void> {
  const next = pinNote(homeWidgets(engine), noteId, newWidgetId);
  if (next) await saveHomeWidgets(engine, next);
}

export async function unpinNoteFromHome(engine: RecordEngine, noteId: string): Promise<void> {
  const next = unpinNote(homeWidgets(engine), noteId);
  if (next) await saveHomeWidgets(engine, next);
}

/** Whether Home already shows a note. */
export const isNotePinned = (engine: RecordEngine, noteId: string): boolean =>
  homeWidgets(engine).some((w) => w.type === "note" && w.config.note_id === noteId);

/** Pinning as the note pages offer it. */
export const homePins = { isPinned: isNotePinned, pin: pinNoteToHome, unpin: unpinNoteFromHome };
