// A page opened at a new address by a move carries `moved=1`; a tab that
// left for a new address remembers when, so that coming back does not send
// it away again at once.
import { SESSION_KEYS, deviceKey } from "../../core/storage/keys";
import { readKey, sessionStore, writeKey } from "../../core/storage/access";

export const MOVE_LEFT_KEY = deviceKey(SESSION_KEYS.moveLeft);
/** A tab that left less than this long ago counts as having left recently. */
export const LEFT_RECENTLY_MS = 120_000;

let arrived = false;

/**
 * At module load: takes `moved=1` out of the address (replacing the history
 * entry) and remembers that this page arrived by a move.
 */
export function noteArrival(win: Pick<Window, "location" | "history"> = window): void {
  const url = new URL(win.location.href);
  if (url.searchParams.get("moved") !== "1") return;
  url.searchParams.delete("moved");
  arrived = true;
  try {
    win.history.replaceState(win.history.state, "", url.pathname + url.search + url.hash);
  } catch {
    // The address keeps the parameter; nothing else depends on it.
  }
}

export function arrivedByMove(): boolean {
  return arrived;
}

/** For tests. */
export function resetArrival(): void {
  arrived = false;
}

export function recordLeft(now = Date.now()): void {
  writeKey(MOVE_LEFT_KEY, String(now), sessionStore());
}

export function leftRecently(now = Date.now()): boolean {
  const at = Number(readKey(MOVE_LEFT_KEY, sessionStore()));
  return Number.isFinite(at) && at > 0 && now - at < LEFT_RECENTLY_MS;
}

/** The page runs as an installed app, which stays at its address. */
export function isInstalledApp(): boolean {
  if (typeof window === "undefined") return false;
  const standalone = typeof window.matchMedia === "function" && window.matchMedia("(display-mode: standalone)").matches;
  return standalone || (navigator as Navigator & { standalone?: boolean }).standalone === true;
}
