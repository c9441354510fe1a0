// The Google events of one date range as a view sees them: the cached copy
// at once, then the service's answer; refetched on focus, when back online,
// when the page shows again, every three minutes and shortly after calendar
// news, but only while the page is visible. Local changes show at once as
// overlays and snap back when the service refuses them.
import { isHttpError } from "../../../core/api/errors";
import { onCalendarNews } from "../../../core/sync/calendarNotices";
import { createStore, type Store } from "../../../lib/store";
import { calendarApi, type CalendarApi, type GooglePatch } from "./api";
import { accountStorage, type NamedStorage } from "./accountStorage";
import {
  rangeKey,
  readCachedRange,
  updateCachedRanges,
  writeCachedRangeSoon,
  type CachedRange,
} from "./eventsCache";
import { googleKey, isNotConnected, isUnreachable, type GoogleEvent } from "./google";

export type EventsState = "loading" | "ok" | "cached" | "offline" | "unavailable" | "error";

export const EVENTS_REFRESH_MS = 180_000;
export const NEWS_DELAY_MS = 400;

export interface EventsSnapshot {
  events: GoogleEvent[];
  state: EventsState;
  /** When the shown events were fetched, in ms; null when nothing is shown. */
  fetchedAt: number | null;
  error: string | null;
}

type Target = Pick<EventTarget, "addEventListener" | "removeEventListener">;

export interface FeedEnvironment {
  /** Receives "focus" and "online". */
  window: Target | null;
  /** Receives "visibilitychange" and tells the visibility. */
  document: (Target & { visibilityState: string }) | null;
}

export interface FeedDeps {
  api: CalendarApi;
  storage: NamedStorage;
  env: FeedEnvironment;
  now: () => number;
  onNews: typeof onCalendarNews;
}

type Overlay = { kind: "changed"; fields: Partial<GoogleEvent>; token: number } | { kind: "deleted"; token: number };

function replaceByKey(events: readonly GoogleEvent[], key: string, next: GoogleEvent): GoogleEvent[] | null {
  let found = false;
  const out = events.map((e) => {
    if (googleKey(e) !== key) return e;
    found = true;
    return next;
  });
  return found ? out : null;
}

function removeByKey(events: readonly GoogleEvent[], key: string): GoogleEvent[] | null {
  const out = events.filter((e) => googleKey(e) !== key);
  return out.length === events.length ? null : out;
}

export function browserFeedEnvironment(): FeedEnvironment {
  return {
    window: typeof window !== "undefined" ? window : null,
    document: typeof document !== "undefined" ? document : null,
  };
}

export function defaultFeedDeps(): FeedDeps {
  return { api: calendarApi, storage: accountStorage, env: browserFeedEnvironment(), now: () => Date.now(), onNews: onCalendarNews };
}

export class GoogleEventsFeed {
  readonly key: string;
  readonly store: Store<EventsSnapshot>;
  private shown: CachedRange | null;
  private state: EventsState = "loading";
  private error: string | null = null;
  private seq = 0;
  private overlays = new Map<string, Overlay>();
  private tokens = 0;
  private started = false;
  private stopped = false;
  private newsTimer: ReturnType<typeof setTimeout> | null = null;
  private stops: (() => void)[] = [];

  constructor(
    readonly from: string,
    readonly to: string,
    private readonly deps: FeedDeps,
  ) {
    this.key = rangeKey(from, to);
    this.shown = readCachedRange(deps.storage, this.key);
    this.store = createStore(this.snapshot());
  }

  /** Fetches now and starts the triggers. */
  start(): void {
    if (this.started || this.stopped) return;
    this.started = true;
    const { window: win, document: doc } = this.deps.env;
    const whenVisible = (): void => {
      if (this.visible()) this.reload();
    };
    const listen = (target: Target | null, type: string): void => {
      if (!target) return;
      target.addEventListener(type, whenVisible);
      this.stops.push(() => target.removeEventListener(type, whenVisible));
    };
    listen(win, "focus");
    listen(win, "online");
    listen(doc, "visibilitychange");
    const timer = setInterval(whenVisible, EVENTS_REFRESH_MS);
    this.stops.push(() => clearInterval(timer));
    this.stops.push(
      this.deps.onNews(() => {
        if (!this.visible()) return;
        this.cancelNews();
        this.newsTimer = setTimeout(() => {
          this.newsTimer = null;
          void this.fetch();
        }, NEWS_DELAY_MS);
      }),
    );
    void this.fetch();
  }

  /** Drops every listener and timer; a later reply changes nothing. */
  stop(): void {
    this.stopped = true;
    this.cancelNews();
    for (const stop of this.stops.splice(0)) stop();
    this.seq++;
  }

  /** Fetches now (a waiting news fetch is dropped). */
  reload = (): void => {
    void this.fetch();
  };

  /**
   * Sends a patch and shows `local` (the same change in the event's own
   * fields) at once. On success the reply replaces the event under its old
   * key in every cached range, so a move to another calendar leaves no copy
   * behind. Rejects with the request's error; the overlay goes either way.
   */
  patch = async (event: GoogleEvent, patch: GooglePatch, local: Partial<GoogleEvent>): Promise<void> => {
    const key = googleKey(event);
    const token = this.setOverlay(key, { kind: "changed", fields: local });
    try {
      const reply = await this.deps.api.patchEvent(event.calendar_id, event.id, patch);
      const next: GoogleEvent = reply ?? { ...event, ...local };
      this.rewrite((events) => replaceByKey(events, key, next));
    } finally {
      this.clearOverlay(key, token);
    }
  };

  /** Deletes the event, hidden at once; rejects with the request's error. */
  remove = async (event: GoogleEvent): Promise<void> => {
    const key = googleKey(event);
    const token = this.setOverlay(key, { kind: "deleted" });
    try {
      await this.deps.api.deleteEvent(event.calendar_id, event.id);
      this.rewrite((events) => removeByKey(events, key));
    } finally {
      this.clearOverlay(key, token);
    }
  };

  private visible(): boolean {
    const doc = this.deps.env.document;
    return !doc || doc.visibilityState === "visible";
  }

  private cancelNews(): void {
    if (this.newsTimer !== null) clearTimeout(this.newsTimer);
    this.newsTimer = null;
  }

  private async fetch(): Promise<void> {
    if (this.stopped) return;
    this.cancelNews();
    const seq = ++this.seq;
    try {
      const reply = await this.deps.api.events(this.from, this.to);
      if (seq !== this.seq || this.stopped) return;
      const entry: CachedRange = { events: this.sameObjects(reply.events), syncedAt: reply.synced_at, fetchedAt: this.deps.now() };
      writeCachedRangeSoon(this.deps.storage, this.key, entry);
      this.shown = entry;
      this.state = "ok";
      this.error = null;
    } catch (error) {
      if (seq !== this.seq || this.stopped) return;
      if ((isHttpError(error) && error.status === 404) || isNotConnected(error)) {
        this.state = "unavailable";
      } else if (isUnreachable(error)) {
        this.state = this.shown ? "cached" : "offline";
      } else {
        this.state = "error";
        this.error = error instanceof Error ? error.message : String(error);
      }
    }
    this.publish();
  }

  /**
   * The fetched events, reusing the shown objects of events that did not
   * change, so views redraw only what did; the shown list itself when nothing
   * changed, so views skip rebuilding their items.
   */
  private sameObjects(events: GoogleEvent[]): GoogleEvent[] {
    const before = this.shown?.events ?? [];
    const shown = new Map(before.map((e) => [googleKey(e), e]));
    let unchanged = events.length === before.length;
    const out = events.map((e, i) => {
      const old = shown.get(googleKey(e));
      const kept = old && sameJson(old, e) ? old : e;
      if (kept !== before[i]) unchanged = false;
      return kept;
    });
    return unchanged ? before : out;
  }

  private rewrite(change: (events: GoogleEvent[]) => GoogleEvent[] | null): void {
    if (this.shown) {
      const events = change(this.shown.events);
      if (events) this.shown = { ...this.shown, events };
    }
    updateCachedRanges(this.deps.storage, change);
  }

  private setOverlay(key: string, overlay: { kind: "changed"; fields: Partial<GoogleEvent> } | { kind: "deleted" }): number {
    const token = ++this.tokens;
    this.overlays.set(key, { ...overlay, token });
    this.publish();
    return token;
  }

  private clearOverlay(key: string, token: number): void {
    if (this.overlays.get(key)?.token === token) this.overlays.delete(key);
    this.publish();
  }

  private snapshot(): EventsSnapshot {
    const base = this.shown?.events ?? [];
    // Without overlays the shown list is given as it is: a refetch that changed nothing keeps the same list.
    if (this.overlays.size === 0) return { events: base, state: this.state, fetchedAt: this.shown?.fetchedAt ?? null, error: this.error };
    const events: GoogleEvent[] = [];
    for (const event of base) {
      const overlay = this.overlays.get(googleKey(event));
      if (!overlay) events.push(event);
      else if (overlay.kind === "changed") events.push({ ...event, ...overlay.fields });
    }
    return { events, state: this.state, fetchedAt: this.shown?.fetchedAt ?? null, error: this.error };
  }

  private publish(): void {
    this.store.set(this.snapshot());
  }
}

/** Whether two JSON values read the same once stored (fields left undefined count as absent). */
export function sameJson(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  if (Array.isArray(a)) {
    const bs = b as unknown[];
    return a.length === bs.length && a.every((x, i) => sameJson(x, bs[i]));
  }
  const ao = a as Record<string, unknown>;
  const bo = b as Record<string, unknown>;
  let count = 0;
  for (const k in ao) {
    if (ao[k] === undefined) continue;
    count++;
    if (!sameJson(ao[k], bo[k])) return false;
  }
  for (const k in bo) if (bo[k] !== undefined) count--;
  return count === 0;
}
