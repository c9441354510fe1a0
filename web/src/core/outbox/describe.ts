// Which failures are worth a report, and how a thrown value reads as text.
import { HttpError } from "../api/errors";

const IGNORED_STATUSES = new Set([401, 409, 413, 426, 429, 502, 503, 504]);
const NETWORK_WORDS = [
  "failed to fetch",
  "networkerror",
  "load failed",
  "network connection was lost",
  "internet connection appears to be offline",
  "network request failed",
  "fetch failed",
];

/** Errors that say the network or the service is busy, not that the app is at fault. */
export function isIgnoredError(error: unknown): boolean {
  if (error instanceof Error && error.name === "QuarantineError") return true;
  if (error instanceof HttpError && IGNORED_STATUSES.has(error.status)) return true;
  if (error instanceof Error && error.name === "AbortError") return true;
  const message = error instanceof Error ? error.message : typeof error === "string" ? error : "";
  const lower = message.toLowerCase();
  return lower === "timeout" || NETWORK_WORDS.some((w) => lower.includes(w));
}

export interface Described {
  message: string;
  stack: string;
}

export function describeError(error: unknown): Described {
  if (error instanceof HttpError) return { message: `HTTP ${error.status}: ${error.message}`, stack: error.stack ?? "" };
  if (error instanceof Error) {
    const named = error.name === "Error" || error.name === "" ? error.message : `${error.name}: ${error.message}`;
    return { message: named, stack: error.stack ?? "" };
  }
  if (typeof error === "string") return { message: error, stack: "" };
  if (typeof error === "object" && error !== null && typeof (error as { message?: unknown }).message === "string") {
    const stack = (error as { stack?: unknown }).stack;
    return { message: (error as { message: string }).message, stack: typeof stack === "string" ? stack : "" };
  }
  return { message: `Non-error value (${error === null ? "null" : typeof error})`, stack: "" };
}
