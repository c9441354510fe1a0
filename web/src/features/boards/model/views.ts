// A board's saved views. The default view (id "<board>-view") stays virtual,
// built from the board's former local preferences, until it is first changed.
import type { RecordEngine } from "../../../core/data/engine";
import { isLive, type RecordWrite } from "../../../core/data/record";
import { compareByOrder, keyAfter, keyBetween } from "../../../lib/orderKeys";
import { DEFAULT_PREFS, parseBoardPrefs, type ViewPrefs } from "./prefs";

export type Layout = "board" | "table" | "timeline";
export const LAYOUTS: readonly Layout[] = ["board", "table", "timeline"];
export const LAYOUT_LABELS: Record<Layout, string> = { board: "Board", table: "Table", timeline: "Timeline" };
export const VIEW_NAME_MAX = 40;
const VIEW = "view";

export interface BoardView {
  id: string;
  boardId: string;
  name: string;
  layout: Layout;
  prefs: ViewPrefs;
  order: string;
  virtual: boolean;
}

export const defaultViewId = (boardId: string) => `${boardId}-view`;

/** Layouts a board offers: All boards has no timeline. */
export function layoutsFor(boardId: string): Layout[] {
  return boardId === "all" ? ["board", "table"] : [...LAYOUTS];
}

const toLayout = (v: unknown): Layout => (LAYOUTS.includes(v as Layout) ? (v as Layout) : "board");

/** The virtual default view, from the board's former local preferences (object or JSON). */
export function virtualView(boardId: string, legacy: unknown): BoardView {
  let tab: unknown;
  try {
    const o = typeof legacy === "string" ? (JSON.parse(legacy) as unknown) : legacy;
    if (typeof o === "object" && o !== null) tab = (o as { tab?: unknown }).tab;
  } catch {
    tab = undefined;
  }
  const layout: Layout = tab === "timeline" && boardId !== "all" ? "timeline" : "board";
  return { id: defaultViewId(boardId), boardId, name: LAYOUT_LABELS[layout], layout, prefs: parseBoardPrefs(legacy), order: keyAfter(""), virtual: true };
}

function toView(record: { id: string; fields: Record<string, unknown> }, boardId: string): BoardView {
  const f = record.fields;
  const name = typeof f.name === "string" && f.name.trim() !== "" ? f.name : "Untitled view";
  const layout = toLayout(f.layout);
  return {
    id: record.id,
    boardId,
    name,
    layout: layoutsFor(boardId).includes(layout) ? layout : "board",
    prefs: parseBoardPrefs(f.prefs),
    order: typeof f.order === "string" ? f.order : "",
    virtual: false,
  };
}

/** The board's views: its live records by order, led by the virtual default while no record has its id. */
export function boardViews(engine: RecordEngine, boardId: string, legacy: unknown = null): BoardView[] {
  const live = engine
    .all(VIEW)
    .filter((r) => isLive(r) && r.fields.board_id === boardId)
    .map((r) => toView(r as { id: string; fields: Record<string, unknown> }, boardId))
    .sort(compareByOrder);
  if (live.length === 0) return [virtualView(boardId, legacy)];
  if (engine.get(VIEW, defaultViewId(boardId))) return live;
  const first = virtualView(boardId, legacy);
  first.order = keyBetween(null, live[0]?.order || null);
  return [first, ...live];
}

/** The view with the stored id, else the first. */
export function selectedView(views: readonly BoardView[], storedId: string | null): BoardView | undefined {
  return views.find((v) => v.id === storedId) ?? views[0];
}

const withoutSearch = (prefs: ViewPrefs): Record<string, unknown> => {
  const { ...copy } = prefs as ViewPrefs & { search?: unknown };
  delete copy.search;
  return copy as unknown as Record<string, unknown>;
};

export interface ViewPatch {
  name?: string;
  layout?: Layout;
  prefs?: ViewPrefs;
}

function wholeView(engine: RecordEngine, view: BoardView): RecordWrite {
  const fields: Record<string, unknown> = { board_id: view.boardId, name: view.name, layout: view.layout, prefs: withoutSearch(view.prefs), order: view.order };
  if (engine.get(VIEW, view.id)) fields.deleted_at = null;
  else fields.created_at = engine.now();
  return { type: VIEW, id: view.id, fields };
}

/** Writes a change; a virtual view is written whole. */
export async function updateView(engine: RecordEngine, view: BoardView, patch: ViewPatch): Promise<void> {
  const fields: Record<string, unknown> = {};
  if (patch.name !== undefined) {
    const name = patch.name.trim().slice(0, VIEW_NAME_MAX);
    if (name !== "") fields.name = name;
  }
  if (patch.layout !== undefined) fields.layout = patch.layout;
  if (patch.prefs !== undefined) fields.prefs = withoutSearch(patch.prefs);
  if (view.virtual) {
    const whole = wholeView(engine, view);
    await engine.set(VIEW, view.id, { ...whole.fields, ...fields });
    return;
  }
  if (Object.keys(fields).length === 0) return;
  await engine.set(VIEW, view.id, { ...fields, board_id: view.boardId });
}

/** A name no view has (case-insensitive): the name, else the name and the first free number from views + 1. */
export function freeViewName(name: string, views: readonly BoardView[]): string {
  const taken = new Set(views.map((v) => v.name.trim().toLocaleLowerCase()));
  const base = name.slice(0, VIEW_NAME_MAX);
  if (!taken.has(base.toLocaleLowerCase())) return base;
  for (let n = views.length + 1; ; n++) {
    const suffix = ` ${n}`;
    const candidate = base.slice(0, VIEW_NAME_MAX - suffix.length) + suffix;
    if (!taken.has(candidate.toLocaleLowerCase())) return candidate;
  }
}

async function writeVirtual(engine: RecordEngine, views: readonly BoardView[]): Promise<void> {
  const writes = views.filter((v) => v.virtual).map((v) => wholeView(engine, v));
  if (writes.length > 0) await engine.setMany(writes);
}

function orderAfter(views: readonly BoardView[], after: string | null | undefined): string {
  const index = after === undefined || after === null ? views.length - 1 : views.findIndex((v) => v.id === after);
  const at = index < 0 ? views.length - 1 : index;
  return keyBetween(views[at]?.order ?? null, views[at + 1]?.order ?? null);
}

export interface NewViewOptions {
  name?: string;
  layout?: Layout;
  prefs?: ViewPrefs;
}

/** Creates a view after `after` (default: last). Resolves with its id. */
export async function createView(engine: RecordEngine, boardId: string, views: readonly BoardView[], options: NewViewOptions = {}, after?: string | null): Promise<string> {
  await writeVirtual(engine, views);
  const layout = options.layout ?? "board";
  const name = options.name?.trim() ? options.name.trim().slice(0, VIEW_NAME_MAX) : freeViewName(LAYOUT_LABELS[layout], views);
  return engine.create(VIEW, { board_id: boardId, name, layout, prefs: withoutSearch(options.prefs ?? DEFAULT_PREFS), order: orderAfter(views, after) });
}

export async function duplicateView(engine: RecordEngine, view: BoardView, views: readonly BoardView[]): Promise<string> {
  const name = freeViewName(`${view.name} copy`.slice(0, VIEW_NAME_MAX), views);
  return createView(engine, view.boardId, views, { name, layout: view.layout, prefs: view.prefs }, view.id);
}

export async function deleteView(engine: RecordEngine, view: BoardView): Promise<void> {
  if (view.virtual) await engine.set(VIEW, view.id, wholeView(engine, view).fields);
  await engine.set(VIEW, view.id, { deleted_at: engine.now() });
}
