// The graph's preferences (this device), the last view, and the root and
// filters (this account). Stored values outside their set read as defaults.
import { DEVICE_KEYS, deviceKey, scopedKey } from "../../../core/storage/keys";
import { readKey, writeKey } from "../../../core/storage/access";
import type { ColorBy } from "./groups";
import type { TreeDirection } from "./tree";
import { isGraphView, type GraphViewId } from "./views";
import { DEFAULT_TOGGLES, type GraphFilters, type GraphToggles } from "./visibility";

export type LabelMode = "auto" | "hover" | "always";
export type PanelMode = "none" | "list" | "legend";

export interface GraphPrefs {
  v: 1;
  scope: "global" | "local";
  direction: TreeDirection;
  localDepth: number;
  treeDepth: number;
  colorBy: ColorBy;
  sizeByLinks: boolean;
  labels: LabelMode;
  crossLinks: boolean;
  folderLinks: boolean;
  toggles: GraphToggles;
  panel: PanelMode;
}

export const DEFAULT_PREFS: GraphPrefs = {
  v: 1,
  scope: "global",
  direction: "out",
  localDepth: 2,
  treeDepth: 3,
  colorBy: "folder",
  sizeByLinks: true,
  labels: "auto",
  crossLinks: true,
  folderLinks: true,
  toggles: DEFAULT_TOGGLES,
  panel: "none",
};

const oneOf = <T extends string>(v: unknown, set: readonly T[], d: T): T => (set.includes(v as T) ? (v as T) : d);
const bool = (v: unknown, d: boolean): boolean => (typeof v === "boolean" ? v : d);
const depth = (v: unknown, lo: number, hi: number, d: number): number =>
  typeof v === "number" && Number.isFinite(v) ? Math.min(hi, Math.max(lo, Math.round(v))) : d;

export function readPrefs(raw: unknown): GraphPrefs {
  const o = raw !== null && typeof raw === "object" ? (raw as Record<string, unknown>) : {};
  const t = o.toggles !== null && typeof o.toggles === "object" ? (o.toggles as Record<string, unknown>) : {};
  const toggles = { ...DEFAULT_TOGGLES };
  for (const k of Object.keys(DEFAULT_TOGGLES) as (keyof GraphToggles)[]) toggles[k] = bool(t[k], DEFAULT_TOGGLES[k]);
  return {
    v: 1,
    scope: oneOf(o.scope, ["global", "local"], "global"),
    direction: oneOf(o.direction, ["out", "in"], "out"),
    localDepth: depth(o.localDepth, 1, 5, 2),
    treeDepth: depth(o.treeDepth, 1, 8, 3),
    colorBy: oneOf(o.colorBy, ["folder", "tag", "none"], "folder"),
    sizeByLinks: bool(o.sizeByLinks, true),
    labels: oneOf(o.labels, ["auto", "hover", "always"], "auto"),
    crossLinks: bool(o.crossLinks, true),
    folderLinks: bool(o.folderLinks, true),
    toggles,
    panel: oneOf(o.panel, ["none", "list", "legend"], "none"),
  };
}

function readJson(key: string): unknown {
  try {
    return JSON.parse(readKey(key) ?? "null");
  } catch {
    return null;
  }
}

export const loadPrefs = (): GraphPrefs => readPrefs(readJson(deviceKey(DEVICE_KEYS.graphOptions)));
export const savePrefs = (p: GraphPrefs): void => void writeKey(deviceKey(DEVICE_KEYS.graphOptions), JSON.stringify(p));

export function loadView(): GraphViewId {
  const v = readKey(deviceKey(DEVICE_KEYS.graphView));
  return isGraphView(v) ? v : "network";
}
export const saveView = (v: GraphViewId): void => void writeKey(deviceKey(DEVICE_KEYS.graphView), v);

export function loadRoot(): string | null {
  const v = readKey(scopedKey("graph.root"));
  return v !== null && v !== "" && v.length <= 200 ? v : null;
}
export function saveRoot(id: string | null): void {
  if (id !== null && id.length <= 200) writeKey(scopedKey("graph.root"), id);
}

function cleanList(v: unknown, tidy: (s: string) => string): string[] {
  if (!Array.isArray(v)) return [];
  const out = new Set<string>();
  for (const item of v) {
    if (typeof item !== "string") continue;
    const s = tidy(item);
    if (s.length >= 1 && s.length <= 200) out.add(s);
    if (out.size >= 500) break;
  }
  return [...out];
}

export const tidyTag = (t: string): string => t.trim().replace(/^#+/, "").toLowerCase();

export function readFilters(raw: unknown): GraphFilters {
  const o = raw !== null && typeof raw === "object" ? (raw as Record<string, unknown>) : {};
  return { folders: cleanList(o.folders, (s) => s), tags: cleanList(o.tags, tidyTag) };
}
export const loadFilters = (): GraphFilters => readFilters(readJson(scopedKey("graph.filters")));
export const saveFilters = (f: GraphFilters): void =>
  void writeKey(scopedKey("graph.filters"), JSON.stringify({ v: 1, folders: readFilters(f).folders, tags: readFilters(f).tags }));

export const debugOverlayOn = (): boolean => readKey(deviceKey(DEVICE_KEYS.graphDebug)) === "1";
