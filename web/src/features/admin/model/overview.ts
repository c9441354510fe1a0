// The overview's reckoning: crash-free rates, the order of client versions
// and of alert rules, the error rate.
import { toMs } from "./read";

/** The crash-free share the service aims for. */
export const CRASH_FREE_TARGET = 0.99;
const TARGET_PERMILLE = 990;

/**
 * Crash-free sessions in tenths of a per cent, rounded down, reckoned in
 * whole numbers: 100 starts with 7 crashes is 930 (93.0 %), where
 * 1 − 7/100 in floating point would fall just short and show 92.9 %.
 */
export function crashFreePermille(starts: number, crashed: number): number | null {
  const s = Math.round(starts);
  const c = Math.max(0, Math.round(crashed));
  if (!(s > 0)) return null;
  return Math.floor((Math.max(0, s - c) * 1000) / s);
}

/** "98.5%", or null without starts. */
export function crashFreeText(starts: number, crashed: number): string | null {
  const p = crashFreePermille(starts, crashed);
  return p === null ? null : `${(p / 10).toFixed(1)}%`;
}

export function meetsTarget(starts: number, crashed: number): boolean {
  const p = crashFreePermille(starts, crashed);
  return p !== null && p >= TARGET_PERMILLE;
}

function versionParts(version: string): string[] {
  return version.split(/[.-]/);
}

function compareVersions(a: string, b: string): number {
  const pa = versionParts(a);
  const pb = versionParts(b);
  for (let i = 0; i < Math.max(pa.length, pb.length); i++) {
    const x = pa[i];
    const y = pb[i];
    if (x === y) continue;
    let diff: number;
    // A missing part counts as −1, below every present one.
    if (x === undefined) diff = -1;
    else if (y === undefined) diff = 1;
    else if (/^\d+$/.test(x) && /^\d+$/.test(y)) diff = Number(x) - Number(y);
    else diff = x < y ? -1 : 1;
    // Higher first.
    if (diff !== 0) return -diff;
  }
  return 0;
}

/**
 * Client texts ("app/1.2.3") in display order: present before missing,
 * application names in reverse alphabetical order, then the newest version
 * first (numeric parts as numbers, others as text, a missing part as −1).
 */
export function compareClients(a: string | null | undefined, b: string | null | undefined): number {
  const ea = a === null || a === undefined || a === "";
  const eb = b === null || b === undefined || b === "";
  if (ea || eb) return ea === eb ? 0 : ea ? 1 : -1;
  const [nameA, ...restA] = a.split("/");
  const [nameB, ...restB] = b.split("/");
  if (nameA !== nameB) return nameA! < nameB! ? 1 : -1;
  return compareVersions(restA.join("/"), restB.join("/"));
}

export interface AlertRule {
  key: string;
  firing: boolean;
  since: number | null;
  title: string;
  summary: string;
  detail: string;
}

/** Firing rules first, the longest-firing first; then the rest by title. */
export function orderAlerts(rules: readonly AlertRule[]): AlertRule[] {
  return [...rules].sort((a, b) => {
    if (a.firing !== b.firing) return a.firing ? -1 : 1;
    if (a.firing) return (toMs(a.since) ?? 0) - (toMs(b.since) ?? 0);
    return a.title.localeCompare(b.title);
  });
}

/** The error rate in per cent: two decimals below 0.1 %, one otherwise. */
export function errorRateText(errors: number, requests: number): { text: string; high: boolean } {
  const rate = requests > 0 ? errors / requests : 0;
  const pct = rate * 100;
  return { text: `${pct.toFixed(rate < 0.001 ? 2 : 1)}%`, high: rate > 0.01 };
}
