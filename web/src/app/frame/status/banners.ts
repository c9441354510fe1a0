// Which banners show, in order. Of quarantine, offline, sync error and a full
// storage at most one shows, in that priority; the others stand on their own
// after it.
import type { SyncStatus } from "../../../core/sync/state";
import type { IconName } from "../../../ui/Icon";
import { KEY_PREFIX, SESSION_KEYS } from "../../../core/storage/keys";
import { missingScopesText } from "../../../core/api/googleScopes";
import { plural, type SyncSnapshot } from "./snapshot";

/** Session keys of the banners that can be dismissed for the browser session. */
export const DISMISS_KEYS = {
  offline: KEY_PREFIX + SESSION_KEYS.bannerOffline,
  google: KEY_PREFIX + SESSION_KEYS.bannerGoogle,
  googleAccess: KEY_PREFIX + SESSION_KEYS.bannerGoogleAccess,
} as const;

/** How long the page must have been offline before it says so. */
export const OFFLINE_BANNER_DELAY = 30_000;

export type BannerAction =
  | { kind: "reload"; label: "Reload" }
  | { kind: "sync"; label: "Try again" }
  | { kind: "save"; label: "Try again" }
  | { kind: "uploads"; label: "Retry" }
  | { kind: "link"; label: string; href: string };

export interface Banner {
  readonly id: "quarantine" | "offline" | "sync-error" | "quota" | "save-error" | "uploads" | "google-reauth" | "google-access";
  readonly tone: "neutral" | "danger";
  readonly icon: IconName;
  /** Bold opening words, when there are some. */
  readonly lead?: string;
  readonly text: string;
  readonly action?: BannerAction;
  /** The session key that dismisses it; absent when it cannot be dismissed. */
  readonly dismissKey?: string;
}

export interface GoogleState {
  readonly connected: boolean;
  readonly needs_reauth: boolean;
  readonly missing: readonly string[];
}

export interface BannerInput {
  readonly sync: SyncSnapshot;
  /** Offline, by the browser or the last settled engine status, for at least 30 s. */
  readonly offlineLong: boolean;
  readonly desktop: boolean;
  readonly google: GoogleState | null;
  /** Session keys of dismissed banners. */
  readonly dismissed: ReadonlySet<string>;
  /** The API's base URL, for the Google links. */
  readonly apiBase: string;
}

const waiting = (n: number): string => (n > 0 ? ` (${n} waiting)` : "");

function firstOfFour(input: BannerInput): Banner | null {
  const { sync, desktop } = input;
  if (sync.quarantined) {
    return {
      id: "quarantine",
      tone: "danger",
      icon: "lock",
      lead: "Signed in as another account.",
      text: ` The data in this ${desktop ? "window" : "tab"} belongs to a different Hollyvane account, so nothing was synced. Reload to open the signed-in account.`,
      action: { kind: "reload", label: "Reload" },
    };
  }
  if (input.offlineLong && !input.dismissed.has(DISMISS_KEYS.offline)) {
    return {
      id: "offline",
      tone: "neutral",
      icon: "sync",
      lead: "You’re offline.",
      text: ` Changes are saved on this device${waiting(sync.pending)} and sync when you’re back.`,
      dismissKey: DISMISS_KEYS.offline,
    };
  }
  if (sync.status === "error") {
    return {
      id: "sync-error",
      tone: "danger",
      icon: "alert",
      text: "Some changes couldn’t sync. They’re kept on this device.",
      action: { kind: "sync", label: "Try again" },
    };
  }
  if (sync.hold?.reason === "quota") {
    return {
      id: "quota",
      tone: "neutral",
      icon: "size",
      lead: "Your Hollyvane storage is full.",
      text: ` New changes are saved on this device${waiting(sync.pending)} and sync once there’s room again.`,
    };
  }
  return null;
}

export function decideBanners(input: BannerInput): Banner[] {
  const { sync, desktop, google, dismissed } = input;
  const out: Banner[] = [];
  const first = firstOfFour(input);
  if (first) out.push(first);

  if (sync.saveError !== null) {
    // Nothing may be lost quietly: a failed save on this device is said plainly.
    out.push({
      id: "save-error",
      tone: "danger",
      icon: "alert",
      lead: "Couldn’t save on this device.",
      text: ` Your latest changes are kept in this ${desktop ? "window" : "tab"} and saving is tried again; keep it open.`,
      action: { kind: "save", label: "Try again" },
    });
  }

  const failed = sync.uploads.filter((u) => u.state === "failed");
  if (failed.length > 0) {
    const error = failed[0]!.error;
    const one = failed.length === 1;
    out.push({
      id: "uploads",
      tone: "danger",
      icon: "attach",
      text: `${one ? "A file" : plural(failed.length, "file", "files")} couldn’t upload${error ? ` · ${error}` : ""}. ${one ? "It’s" : "They’re"} kept on this device.`,
      action: { kind: "uploads", label: "Retry" },
    });
  }

  if (google?.needs_reauth && !dismissed.has(DISMISS_KEYS.google)) {
    out.push({
      id: "google-reauth",
      tone: "neutral",
      icon: "alert",
      text: `Google access expired. Calendar and Drive are paused${desktop ? " — reconnect from Hollyvane on the web." : "."}`,
      ...(desktop ? {} : { action: { kind: "link", label: "Reconnect", href: `${input.apiBase}/auth/google/start` } as const }),
      dismissKey: DISMISS_KEYS.google,
    });
  }

  if (google?.connected && !google.needs_reauth && !dismissed.has(DISMISS_KEYS.googleAccess)) {
    const text = missingScopesText(google.missing);
    if (text !== null) {
      out.push({
        id: "google-access",
        tone: "neutral",
        icon: "info",
        text: desktop ? `${text} Grant access from Hollyvane on the web.` : text,
        ...(desktop
          ? {}
          : { action: { kind: "link", label: "Grant access", href: `${input.apiBase}/auth/google/start?purpose=reauth&then=grant` } as const }),
        dismissKey: DISMISS_KEYS.googleAccess,
      });
    }
  }
  return out;
}

/**
 * The offline clock: when the page went offline, or null. It starts when
 * either the browser or the engine says offline and resets once both clear.
 */
export function offlineSince(previous: number | null, offlineNow: boolean, now: number): number | null {
  if (!offlineNow) return null;
  return previous ?? now;
}

/** The engine status the offline clock follows: a run in progress keeps the status before it. */
export function settledStatus(previous: SyncStatus, current: SyncStatus): SyncStatus {
  return current === "syncing" ? previous : current;
}
