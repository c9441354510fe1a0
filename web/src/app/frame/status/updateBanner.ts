// When the update banner shows: a release waits for a restart, this session
// hasn't dismissed that version, it has been ready for 4 s, and no key was
// pressed for 4 s (so it never jumps in while someone types). Once in, it
// stays: a key pressed later, in its confirmation too, doesn't take it away.
import { KEY_PREFIX, SESSION_KEYS } from "../../../core/storage/keys";

export const UPDATE_DISMISS_KEY = KEY_PREFIX + SESSION_KEYS.bannerUpdate;
export const UPDATE_BANNER_DELAY = 4_000;

export interface UpdateBannerInput {
  /** The version waiting for a restart, or null. */
  readonly version: string | null;
  readonly restarting: boolean;
  /** The version that has been ready for the delay, or null. */
  readonly settled: string | null;
  /** No key pressed for the delay. */
  readonly quiet: boolean;
  /** The version dismissed for this session, or null. */
  readonly dismissed: string | null;
  /** The version the banner has already shown, or null. */
  readonly shown: string | null;
}

export function showUpdateBanner(input: UpdateBannerInput): boolean {
  if (input.version === null) return false;
  if (input.restarting) return true;
  if (input.dismissed === input.version) return false;
  return input.shown === input.version || (input.settled === input.version && input.quiet);
}
