// What the timer keeps on this device only: a paused timer, the day's pick
// and swaps, and the What next options. Each lives in the account's key
// space; a missing, unreadable or bad value reads as empty.
import { readKey, removeKey, scopedKey, writeKey } from "../../../core/storage";
import { SESSION_KINDS, type SessionKind, type SessionView } from "../../progress";

export interface PausedTimer {
  kind: SessionKind;
  taskId: string | null;
  remainingMs: number;
  plannedMs: number;
  at: number;
}

export interface DayPicks {
  date: string;
  pick: string | null;
  skip: string[];
}

export type Energy = "low" | "med" | "high";
export const ENERGIES: readonly Energy[] = ["low", "med", "high"];
export const ENERGY_LABELS: Record<Energy, string> = { low: "Low", med: "Medium", high: "High" };
export const MINUTE_CHOICES = [15, 30, 60, 120] as const;
export const MINUTE_LABELS: Record<number, string> = { 15: "15 min", 30: "30 min", 60: "1 h", 120: "2 h" };

export interface WhatNextOptions {
  energy: Energy;
  minutes: number;
}

export const WHAT_NEXT_DEFAULTS: WhatNextOptions = { energy: "med", minutes: 30 };

export const PAUSED_KEY = "focus.paused";
export const DAY_KEY = "focus.day";
export const WHAT_NEXT_KEY = "whatnext";

function readJson(name: string): unknown {
  const text = readKey(scopedKey(name));
  if (text === null) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

function writeJson(name: string, value: unknown): void {
  if (value === null) removeKey(scopedKey(name));
  else writeKey(scopedKey(name), JSON.stringify(value));
}

const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === "object" && v !== null && !Array.isArray(v);
const finite = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);

export function parsePaused(value: unknown): PausedTimer | null {
  if (!isRecord(value)) return null;
  const { kind, taskId, remainingMs, plannedMs, at } = value;
  if (!SESSION_KINDS.includes(kind as SessionKind)) return null;
  if (!finite(remainingMs) || !finite(plannedMs) || !finite(at)) return null;
  if (taskId !== null && typeof taskId !== "string") return null;
  return { kind: kind as SessionKind, taskId, remainingMs: Math.max(0, remainingMs), plannedMs, at };
}

/** The day's picks, reset for any other date than `today`. */
export function parseDay(value: unknown, today: string): DayPicks {
  const empty: DayPicks = { date: today, pick: null, skip: [] };
  if (!isRecord(value) || value.date !== today) return empty;
  const pick = typeof value.pick === "string" ? value.pick : null;
  const skip = Array.isArray(value.skip) ? value.skip.filter((v): v is string => typeof v === "string") : [];
  return { date: today, pick, skip };
}

export function parseWhatNext(value: unknown): WhatNextOptions {
  if (!isRecord(value)) return WHAT_NEXT_DEFAULTS;
  const energy = ENERGIES.includes(value.energy as Energy) ? (value.energy as Energy) : WHAT_NEXT_DEFAULTS.energy;
  const minutes = (MINUTE_CHOICES as readonly unknown[]).includes(value.minutes) ? (value.minutes as number) : WHAT_NEXT_DEFAULTS.minutes;
  return { energy, minutes };
}

export const readPaused = (): PausedTimer | null => parsePaused(readJson(PAUSED_KEY));
export const writePaused = (paused: PausedTimer | null): void => writeJson(PAUSED_KEY, paused);
export const readDay = (today: string): DayPicks => parseDay(readJson(DAY_KEY), today);
export const writeDay = (day: DayPicks): void => writeJson(DAY_KEY, day);
export const readWhatNext = (): WhatNextOptions => parseWhatNext(readJson(WHAT_NEXT_KEY));
export const writeWhatNext = (options: WhatNextOptions): void => writeJson(WHAT_NEXT_KEY, options);

/** A paused timer stays only while no session started after it, on any device. */
export function pausedStillValid(paused: PausedTimer | null, sessions: readonly SessionView[]): PausedTimer | null {
  if (!paused) return null;
  return sessions.some((s) => s.start > paused.at) ? null : paused;
}
