// Holding pushes: the service asked us to slow down, or storage is full.
import { HttpError } from "../api/errors";
import type { Hold } from "./state";

/** Wait after a 429 without a usable `retry_after`. */
export const DEFAULT_RATE_WAIT_MS = 30_000;
/** Longest wait after a 429. */
export const LONGEST_RATE_WAIT_MS = 300_000;
/** Hold after 413 "quota". */
export const QUOTA_HOLD_MS = 600_000;

/** `retry_after` read as a number of seconds; NaN when it is not one. */
function seconds(value: unknown): number {
  if (typeof value === "number") return value;
  if (typeof value === "string" && value.trim() !== "") return Number(value);
  return Number.NaN;
}

/** The hold a failed push calls for, or null. */
export function holdFor(error: unknown, now: number): Hold | null {
  if (!(error instanceof HttpError)) return null;
  if (error.status === 429) {
    const s = seconds(error.body?.retry_after);
    const ms = Number.isFinite(s) && s > 0 ? Math.min(s * 1000, LONGEST_RATE_WAIT_MS) : DEFAULT_RATE_WAIT_MS;
    return { reason: "rate", until: now + ms };
  }
  if (error.status === 413 && error.message === "quota") return { reason: "quota", until: now + QUOTA_HOLD_MS };
  return null;
}

/** The banner text of a "quota" hold, with the number of changes waiting. */
export function quotaBannerText(dirty: number): { title: string; text: string } {
  const waiting = dirty !== 0 ? ` (${dirty} waiting)` : "";
  return {
    title: "Your Hollyvane storage is full.",
    text: `New changes are saved on this device${waiting} and sync once there’s room again.`,
  };
}
