import { WebSocket } from "ws";
import { startService, type Service, type ServiceOptions } from "../src/service.js";

/**
 * A message parsed from JSON, as a test reads it: field by field, with expect() doing the
 * checking. Giving every reply of the contract its own type would only restate the checks.
 */
// eslint-disable-next-line @typescript-eslint/no-explicit-any -- the expect() calls check it
export type Json = any;

export interface Reply {
  status: number;
  headers: Headers;
  /** Parsed JSON, or the raw text when the body is not JSON. */
  body: Json;
  text: string;
}

/** A cell as a pull carries it; `v` is the value itself. */
export interface FeedCell {
  t: string;
  id: string;
  f: string;
  v: unknown;
  h: string;
}

export interface Caller {
  token?: string;
  cookie?: string;
  /** Adds the browser's marker header (on by default with a cookie). */
  marker?: boolean;
  headers?: Record<string, string>;
}

export interface TestService extends Service {
  controls: NonNullable<Service["controls"]>;
  /** A request to this service; JSON bodies are sent as JSON. */
  call(method: string, path: string, who?: Caller, body?: unknown): Promise<Reply>;
  desktop(accountId?: string): Caller;
  browser(accountId?: string): Caller;
}

export async function startTestService(options: ServiceOptions = {}): Promise<TestService> {
  const service = await startService({ testControls: true, log: () => {}, ...options });
  const controls = service.controls!;
  return Object.assign(service, {
    controls,
    call: (method: string, path: string, who: Caller = {}, body?: unknown) =>
      request(service.origin, method, path, who, body),
    desktop: (accountId?: string): Caller => ({ token: controls.device(accountId).token }),
    browser: (accountId?: string): Caller => ({ cookie: controls.session(accountId).cookie }),
  });
}

export async function request(
  origin: string,
  method: string,
  path: string,
  who: Caller = {},
  body?: unknown,
): Promise<Reply> {
  const headers: Record<string, string> = { "X-Hollyvane-Client": "desktop/0.6.0" };
  if (who.token) headers.Authorization = `Bearer ${who.token}`;
  if (who.cookie) {
    headers.Cookie = who.cookie;
    if (who.marker !== false) headers["X-Hollyvane"] = "1";
  }
  let payload: string | Uint8Array | undefined;
  if (body instanceof Uint8Array) {
    payload = body;
    headers["Content-Type"] = "application/octet-stream";
  } else if (body !== undefined) {
    payload = typeof body === "string" ? body : JSON.stringify(body);
    headers["Content-Type"] = "application/json";
  }
  Object.assign(headers, who.headers);
  const res = await fetch(origin + path, { method, headers, body: payload, redirect: "manual" });
  const text = await res.text();
  let parsed: unknown = text;
  try {
    parsed = JSON.parse(text);
  } catch {
    // not JSON: keep the text
  }
  return { status: res.status, headers: res.headers, body: parsed, text };
}

/** The caller, naming `accountId` in X-Hollyvane-Account as guarded calls must. */
export function onBehalfOf(who: Caller, accountId: string): Caller {
  return { ...who, headers: { ...who.headers, "X-Hollyvane-Account": accountId } };
}

/** A stamp of the given wall time from a fixed test device (`n` picks the device). */
export function stamp(wall: number, counter = 0, n = 1): string {
  const dev = `00000000-0000-4000-8000-${String(n).padStart(12, "0")}`;
  return `${String(wall).padStart(15, "0")}:${String(counter).padStart(5, "0")}:${dev}`;
}

/** A socket that records every frame it receives. */
export class TestSocket {
  readonly frames: Json[] = [];
  closed: { code: number; reason: string } | null = null;
  private waiters: (() => void)[] = [];

  constructor(readonly ws: WebSocket) {
    ws.on("message", (data) => {
      this.frames.push(JSON.parse(data.toString()));
      this.wake();
    });
    ws.on("close", (code, reason) => {
      this.closed = { code, reason: reason.toString() };
      this.wake();
    });
    ws.on("error", () => {});
  }

  static open(origin: string, headers: Record<string, string> = {}): Promise<TestSocket> {
    const ws = new WebSocket(origin.replace(/^http/, "ws") + "/api/sync/ws", { headers });
    return new Promise((resolve, reject) => {
      ws.once("open", () => resolve(new TestSocket(ws)));
      ws.once("unexpected-response", (_req, res) => reject(new Error(`upgrade refused: ${res.statusCode}`)));
      ws.once("error", reject);
    });
  }

  send(msg: unknown): void {
    this.ws.send(JSON.stringify(msg));
  }

  /** Waits until `pred` holds over the frames (or the socket closed), at most `ms`. */
  async until(pred: (frames: Json[]) => boolean, ms = 5000): Promise<void> {
    const deadline = Date.now() + ms;
    while (!pred(this.frames)) {
      if (Date.now() > deadline) throw new Error(`timed out; frames: ${JSON.stringify(this.frames)}`);
      await new Promise<void>((resolve) => {
        const t = setTimeout(resolve, 25);
        this.waiters.push(() => {
          clearTimeout(t);
          resolve();
        });
      });
    }
  }

  async closedWith(ms = 5000): Promise<{ code: number; reason: string }> {
    const deadline = Date.now() + ms;
    while (!this.closed) {
      if (Date.now() > deadline) throw new Error("socket stayed open");
      await new Promise((r) => setTimeout(r, 20));
    }
    return this.closed;
  }

  close(): void {
    this.ws.terminate();
  }

  private wake(): void {
    const w = this.waiters;
    this.waiters = [];
    for (const f of w) f();
  }
}
