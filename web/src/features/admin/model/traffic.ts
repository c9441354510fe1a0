// The traffic and search tabs' reckoning: date ranges, changes against the
// period before, the sign-up funnel, site events and the top lists.
import { trimZero } from "./display";
import { asList, count, isObj, num, obj, str, type Obj } from "./read";
import { ownLookup } from "../../../lib/ownLookup";

export type Preset = "7" | "28" | "30" | "90" | "custom";

export interface Range {
  preset: Preset;
  from: string;
  to: string;
}

function utcDate(ms: number): string {
  return new Date(ms).toISOString().slice(0, 10);
}

/** A preset of N days: today (UTC) and the N − 1 days before it. */
export function presetRange(preset: Exclude<Preset, "custom">, now: number): Range {
  const days = Number(preset);
  return { preset, from: utcDate(now - (days - 1) * 86_400_000), to: utcDate(now) };
}

/** A ratio as a percentage: "–" for none, "0%", "<0.1%", one decimal below 10, else whole. */
export function percentText(ratio: number | null): string {
  if (ratio === null || !Number.isFinite(ratio)) return "–";
  const pct = ratio * 100;
  if (pct === 0) return "0%";
  if (Math.abs(pct) < 0.1) return "<0.1%";
  if (Math.abs(pct) < 10) return `${trimZero(pct.toFixed(1))}%`;
  return `${Math.round(pct)}%`;
}

/** part ÷ whole, or none when the whole is not above 0. */
export function ratio(part: number | null | undefined, whole: number | null | undefined): number | null {
  if (part === null || part === undefined || whole === null || whole === undefined || !(whole > 0)) return null;
  return part / whole;
}

export interface Change {
  direction: "up" | "down" | "flat";
  text: string;
  /** For positions: whether the move is for the better. */
  note?: "(better)" | "(worse)";
}

const MINUS = "−";

function signed(value: number, body: string): string {
  return `${value > 0 ? "+" : MINUS}${body}`;
}

/** A count against the period before: "+20%", "no change", "new". */
export function countChange(current: number, previous: number): Change {
  if (previous === 0) return current === 0 ? { direction: "flat", text: "no change" } : { direction: "up", text: "new" };
  const rel = (current - previous) / previous;
  if (Math.abs(rel) < 0.005) return { direction: "flat", text: "no change" };
  const pct = Math.abs(rel) * 100;
  const body = pct < 10 ? trimZero(pct.toFixed(1)) : String(Math.round(pct));
  return { direction: rel > 0 ? "up" : "down", text: `${signed(rel, body)}%` };
}

/** A rate against the period before, in percentage points: "+0.5 pts". */
export function rateChange(current: number | null, previous: number | null): Change {
  if (current === null && previous === null) return { direction: "flat", text: "no change" };
  if (previous === null) return { direction: "up", text: "new" };
  if (current === null) return { direction: "flat", text: "no change" };
  const diff = (current - previous) * 100;
  if (Math.abs(diff) < 0.05) return { direction: "flat", text: "no change" };
  return { direction: diff > 0 ? "up" : "down", text: `${signed(diff, trimZero(Math.abs(diff).toFixed(1)))} pts` };
}

/** An average search position against the period before: lower is better. */
export function positionChange(current: number, previous: number): Change {
  if (!(current > 0) || !(previous > 0)) {
    return current > 0 || previous > 0 ? { direction: "up", text: "new" } : { direction: "flat", text: "no change" };
  }
  const diff = current - previous;
  if (Math.abs(diff) < 0.05) return { direction: "flat", text: "no change" };
  return {
    direction: diff > 0 ? "up" : "down",
    text: signed(diff, Math.abs(diff).toFixed(1)),
    note: diff < 0 ? "(better)" : "(worse)",
  };
}

export const FUNNEL_STEPS = [
  { key: "visits", label: "Visited the site", short: "Visits" },
  { key: "cta", label: "Clicked Open the app or Download", short: "CTA" },
  { key: "app_view", label: "Saw the app’s sign-in page", short: "App" },
  { key: "signin", label: "Started Google sign-in", short: "Sign-in" },
  { key: "signup", label: "Signed up", short: "Sign-ups" },
  { key: "calendar", label: "Connected Google Calendar", short: "Calendar" },
  { key: "task", label: "Created a task", short: "Task" },
  { key: "d1", label: "Active on day 1 or later", short: "Day 1" },
  { key: "d7", label: "Active on day 7 or later", short: "Day 7" },
  { key: "d30", label: "Active on day 30 or later", short: "Day 30" },
] as const;

export type StepKey = (typeof FUNNEL_STEPS)[number]["key"];

/**
 * A count per step: the service may send an object keyed by step, or a list
 * in step order. Missing steps count 0.
 */
export function stepCounts(steps: unknown): Record<StepKey, number> {
  const out = {} as Record<StepKey, number>;
  const list = Array.isArray(steps) ? steps : null;
  const keyed = obj(steps);
  FUNNEL_STEPS.forEach((s, i) => {
    out[s.key] = count(list ? list[i] : keyed[s.key]);
  });
  return out;
}

export interface FunnelRow {
  key: StepKey;
  label: string;
  count: number;
  /** Share of the previous step; none for the first and after a step of 0. */
  share: number | null;
  /** Bar width in per cent of the widest. */
  width: number;
  waiting: number | null;
}

const MIN_BAR_PCT = 1.5;

export function funnelRows(steps: unknown, waiting: unknown): FunnelRow[] {
  const counts = stepCounts(steps);
  const wait = obj(waiting);
  const widest = Math.max(1, ...FUNNEL_STEPS.map((s) => counts[s.key]));
  return FUNNEL_STEPS.map((s, i) => {
    const c = counts[s.key];
    const prev = i > 0 ? counts[FUNNEL_STEPS[i - 1]!.key] : 0;
    const w = (c / widest) * 100;
    const waits = s.key === "d1" || s.key === "d7" || s.key === "d30" ? num(wait[s.key]) : null;
    return {
      key: s.key,
      label: s.label,
      count: c,
      share: i > 0 && prev > 0 ? c / prev : null,
      width: c > 0 ? Math.max(MIN_BAR_PCT, w) : 0,
      waiting: waits !== null && waits > 0 ? waits : null,
    };
  });
}

const EVENTS: Record<string, string> = {
  open_app: "Open the app",
  download: "Download",
  download_file: "Installer downloaded",
  outbound: "Link out",
  invite: "Ask for an invite",
  video: "Video seen",
  video_play: "Video played",
  faq: "FAQ opened",
  scroll: "Scrolled",
};

const PLATFORMS: Record<string, string> = {
  mac: "macOS",
  win: "Windows",
  linux: "Linux",
  ios: "iPhone/iPad",
  android: "Android",
  other: "other",
  "mac-dmg": "macOS .dmg",
  "mac-zip": "macOS .app.zip",
  "linux-deb": "Linux .deb",
  "linux-appimage": "Linux AppImage",
};

export interface SiteEvent {
  name: string;
  prop: string | null;
  visitors: number;
  count: number;
}

export function readEvent(o: Obj): SiteEvent {
  return { name: str(o.name) ?? "", prop: str(o.prop), visitors: count(o.visitors), count: count(o.count) };
}

export function eventText(e: SiteEvent): string {
  const label = ownLookup(EVENTS, e.name) ?? e.name.replace(/_/g, " ");
  if (e.name === "scroll") return `${label} ${e.prop ?? ""}%`;
  if (e.prop === null || e.prop === "") return label;
  const prop = e.name === "download" || e.name === "download_file" ? (ownLookup(PLATFORMS, e.prop) ?? e.prop) : e.prop;
  return `${label} · ${prop}`;
}

export type EventGroup = "Clicks" | "Videos" | "FAQ" | "Scroll depth";

/** The four event lists; scroll depths in numeric order (25, 50, 75, 100). */
export function eventGroups(events: readonly SiteEvent[]): Record<EventGroup, SiteEvent[]> {
  const groups: Record<EventGroup, SiteEvent[]> = { Clicks: [], Videos: [], FAQ: [], "Scroll depth": [] };
  for (const e of events) {
    if (e.name === "video" || e.name === "video_play") groups.Videos.push(e);
    else if (e.name === "faq") groups.FAQ.push(e);
    else if (e.name === "scroll") groups["Scroll depth"].push(e);
    else groups.Clicks.push(e);
  }
  const depth = (e: SiteEvent) => {
    const n = Number(e.prop);
    return Number.isFinite(n) ? n : Number.MAX_SAFE_INTEGER;
  };
  groups["Scroll depth"].sort((a, b) => depth(a) - depth(b));
  return groups;
}

export interface TopRow {
  key: string;
  visitors: number;
  count: number;
}

export function readTopRows(value: unknown): TopRow[] {
  return asList(value)
    .filter(isObj)
    .map((o) => ({ key: str(o.key) ?? "", visitors: count(o.visitors), count: count(o.count) }));
}

/** Each row's bar width in per cent: its share over the largest share (at least 1). */
export function barWidths(values: readonly number[]): number[] {
  const top = Math.max(1, ...values);
  return values.map((v) => (v / top) * 100);
}

/** A page key shown as its path and query ("/" when both are empty), or the key itself when it is no address. */
export function pageText(key: string): string {
  try {
    const url = new URL(key);
    const shown = `${url.pathname === "/" && url.search === "" ? "" : url.pathname}${url.search}`;
    return shown === "" ? "/" : shown;
  } catch {
    return key;
  }
}

/** A link taken from data: only http, https and mailto addresses are ever followed. */
export function safeLink(value: string): string | null {
  try {
    const url = new URL(value);
    return url.protocol === "http:" || url.protocol === "https:" || url.protocol === "mailto:" ? url.href : null;
  } catch {
    return null;
  }
}

/** A referrer (a host, or an address) as a link when it is a safe web address. */
export function referrerLink(key: string): string | null {
  if (/^[a-z0-9.-]+\.[a-z]{2,}$/i.test(key)) return `https://${key}`;
  return safeLink(key);
}

let regions: Intl.DisplayNames | null | undefined;

/** A region code's name in the user's language, or the code when it has none (or is malformed). */
export function countryName(code: string): string {
  if (regions === undefined) {
    try {
      regions = new Intl.DisplayNames(undefined, { type: "region" });
    } catch {
      regions = null;
    }
  }
  if (!regions) return code;
  try {
    return regions.of(code) ?? code;
  } catch {
    return code;
  }
}

const DEVICES: Record<string, string> = { phone: "Phone", tablet: "Tablet", desktop: "Desktop" };

export function deviceLabel(key: string): string {
  return ownLookup(DEVICES, key) ?? key;
}

export { obj };
