// Live sync: besides every local write, a run starts when the service
// announces a change over the socket, every 60 s, when the network comes back
// and when the page becomes visible. Each occasion also nudges the note
// bodies and the upload queue. When the network goes, the status says so at
// once.
import type { ApiConfig } from "../api/config";
import type { RecordEngine } from "../data/engine";
import { announceCalendarNotice, readCalendarNotice } from "./calendarNotices";
import { syncClient } from "./client";
import { syncState } from "./state";
import { nudge, type BodySync, type UploadSync } from "./seams";
import { socketUrl } from "./socketUrl";

export const FIRST_RECONNECT_MS = 1000;
export const LONGEST_RECONNECT_MS = 30_000;
export const PERIODIC_SYNC_MS = 60_000;

/** The part of a WebSocket live sync uses. */
export interface SocketLike {
  onopen: ((ev: unknown) => void) | null;
  onclose: ((ev: unknown) => void) | null;
  onerror: ((ev: unknown) => void) | null;
  onmessage: ((ev: { data: unknown }) => void) | null;
  send(data: string): void;
  close(): void;
}

export type SocketFactory = (url: string) => SocketLike;

/** The page's surroundings; tests give their own. */
export interface LiveEnvironment {
  openSocket: SocketFactory;
  /** Receives "online" and "offline" (the window). */
  window: Pick<EventTarget, "addEventListener" | "removeEventListener"> | null;
  /** Receives "visibilitychange" and tells the visibility (the document). */
  document: (Pick<EventTarget, "addEventListener" | "removeEventListener"> & { visibilityState: string }) | null;
  /** The page's address, against which a relative API base is resolved. */
  pageUrl: string;
}

function browserEnvironment(): LiveEnvironment {
  return {
    openSocket: (url) => new WebSocket(url) as unknown as SocketLike,
    window: typeof window !== "undefined" ? window : null,
    document: typeof document !== "undefined" ? document : null,
    pageUrl: typeof location !== "undefined" ? location.href : "http://localhost/",
  };
}

/** Starts the live sync; returns its stop function. */
export function liveSync(
  engine: RecordEngine,
  config: ApiConfig,
  bodies: BodySync | null,
  attachments: UploadSync | null,
  env: Partial<LiveEnvironment> = {},
): () => void {
  const { openSocket, window: win, document: doc, pageUrl } = { ...browserEnvironment(), ...env };
  const client = syncClient(engine);
  let stopped = false;
  let socket: SocketLike | null = null;
  let delay = FIRST_RECONNECT_MS;
  let reconnect: ReturnType<typeof setTimeout> | null = null;

  const nudgeOthers = (): void => {
    if (bodies) nudge(() => bodies.syncAll());
    if (attachments) nudge(() => attachments.kick());
  };
  const fullTrigger = (): void => {
    engine.requestSync();
    nudgeOthers();
  };

  const scheduleReconnect = (): void => {
    reconnect = setTimeout(open, delay);
    delay = Math.min(delay * 2, LONGEST_RECONNECT_MS);
  };

  const handle = (data: unknown): void => {
    if (typeof data !== "string") return;
    const msg = JSON.parse(data) as unknown;
    if (typeof msg !== "object" || msg === null) return;
    const m = msg as { [key: string]: unknown };
    const hello = m.type === "hello";
    if (hello) client.observeAccount(m.account);
    if (syncState(engine).quarantine) return;
    if (hello || m.type === "changed") {
      const ahead = typeof m.seq === "number" && m.seq > engine.cursor;
      const newEpoch = hello && typeof m.epoch === "string" && m.epoch !== engine.epoch;
      if (ahead || newEpoch || engine.pendingCount() > 0) engine.requestSync();
    }
    if (m.type === "calendar-events") announceCalendarNotice(readCalendarNotice(m));
    if (hello) nudgeOthers();
  };

  function open(): void {
    reconnect = null;
    if (stopped) return;
    let ws: SocketLike;
    try {
      ws = openSocket(socketUrl(config.base, pageUrl));
    } catch {
      scheduleReconnect();
      return;
    }
    socket = ws;
    ws.onopen = () => {
      if (socket !== ws) return;
      delay = FIRST_RECONNECT_MS;
      if (config.token) ws.send(JSON.stringify({ type: "auth", token: config.token }));
    };
    ws.onclose = () => {
      if (socket !== ws) return;
      socket = null;
      if (!stopped) scheduleReconnect();
    };
    // A failed socket closes; the close schedules the reconnect.
    ws.onerror = () => undefined;
    ws.onmessage = (ev) => {
      if (socket !== ws) return;
      try {
        handle(ev.data);
      } catch {
        // Bad frames are ignored.
      }
    };
  }

  const onOnline = (): void => {
    delay = FIRST_RECONNECT_MS;
    if (!socket) {
      if (reconnect !== null) clearTimeout(reconnect);
      open();
    }
    fullTrigger();
  };
  const onOffline = (): void => client.wentOffline();
  const onVisibility = (): void => {
    if (doc?.visibilityState === "visible") fullTrigger();
  };

  open();
  engine.requestSync();
  const periodic = setInterval(fullTrigger, PERIODIC_SYNC_MS);
  win?.addEventListener("online", onOnline);
  win?.addEventListener("offline", onOffline);
  doc?.addEventListener("visibilitychange", onVisibility);

  return () => {
    stopped = true;
    clearInterval(periodic);
    if (reconnect !== null) clearTimeout(reconnect);
    reconnect = null;
    win?.removeEventListener("online", onOnline);
    win?.removeEventListener("offline", onOffline);
    doc?.removeEventListener("visibilitychange", onVisibility);
    const ws = socket;
    socket = null;
    if (ws) {
      try {
        ws.close();
      } catch {
        // Already closing.
      }
    }
  };
}
