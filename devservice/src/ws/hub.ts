import type { IncomingMessage, Server } from "node:http";
import type { Duplex } from "node:stream";
import { WebSocketServer, type WebSocket } from "ws";
import type { Accounts } from "../auth/accounts.js";
import type { Auth, Authenticator } from "../auth/authenticate.js";
import { fromOwnOrigin, hostAllowed } from "../http/hosts.js";
import type { Cells } from "../sync/cells.js";

export const SOCKET_PATH = "/api/sync/ws";

/** Close codes: the token was refused, or no "auth" frame came in time. */
export const CLOSE_UNAUTHORIZED = 4401;
export const CLOSE_AUTH_TIMEOUT = 4408;

interface Conn {
  ws: WebSocket;
  accountId: string;
  deviceId: string;
}

export interface HubOptions {
  authTimeoutMs: number;
  pingMs: number;
  /** Sockets that may wait for their auth frame at once. */
  waitingMax: number;
  allowedHosts: string[];
}

/**
 * The change-notice socket. A browser is known by its session cookie (and must come from
 * this origin); a desktop sends {"type":"auth","token"} first. Each then gets "hello" and a
 * "changed" for every growth of its account's feed.
 */
export class SocketHub {
  private readonly wss = new WebSocketServer({ noServer: true, maxPayload: 64 * 1024 });
  private readonly byAccount = new Map<string, Set<Conn>>();
  private readonly alive = new WeakMap<WebSocket, boolean>();
  private readonly pinger: NodeJS.Timeout;
  /** Sockets accepted without a session that have not authenticated yet. */
  private waiting = 0;

  constructor(
    private readonly auth: Authenticator,
    private readonly accounts: Accounts,
    private readonly cells: Cells,
    private readonly options: HubOptions,
  ) {
    cells.onFeed((accountId, seq) => this.notify(accountId, seq));
    this.pinger = setInterval(() => this.ping(), options.pingMs);
    this.pinger.unref();
  }

  attach(server: Server): void {
    server.on("upgrade", (req: IncomingMessage, socket: Duplex, head: Buffer) => {
      this.upgrade(req, socket, head);
    });
  }

  /** Sends "changed" to every socket of the account. */
  notify(accountId: string, seq: number): void {
    const frame = JSON.stringify({ type: "changed", seq });
    for (const conn of this.byAccount.get(accountId) ?? []) conn.ws.send(frame);
  }

  /** Tells every socket of the account that its Google calendars changed. */
  calendarNews(accountId: string, calendars: string[], list: boolean, at: number): void {
    const frame = JSON.stringify({ type: "calendar-events", calendars, list, at });
    for (const conn of this.byAccount.get(accountId) ?? []) conn.ws.send(frame);
  }

  /** Closes the sockets of one device (revoked or signed out). */
  closeDevice(deviceId: string): void {
    for (const conns of this.byAccount.values()) {
      for (const conn of conns) {
        if (conn.deviceId === deviceId) conn.ws.close(CLOSE_UNAUTHORIZED, "unauthorized");
      }
    }
  }

  /** Closes every socket of an account, or of all accounts; `hard` drops them without a close frame. */
  drop(accountId: string | null, hard = false, code = 1012): number {
    let n = 0;
    for (const [id, conns] of this.byAccount) {
      if (accountId !== null && id !== accountId) continue;
      for (const conn of conns) {
        if (hard) conn.ws.terminate();
        else conn.ws.close(code, "closed by the service");
        n++;
      }
    }
    return n;
  }

  count(accountId: string | null = null): number {
    if (accountId !== null) return this.byAccount.get(accountId)?.size ?? 0;
    let n = 0;
    for (const conns of this.byAccount.values()) n += conns.size;
    return n;
  }

  close(): void {
    clearInterval(this.pinger);
    for (const ws of this.wss.clients) ws.terminate();
    this.wss.close();
  }

  private upgrade(req: IncomingMessage, socket: Duplex, head: Buffer): void {
    const path = (req.url ?? "").split("?")[0];
    if (path !== SOCKET_PATH) return refuse(socket, 404, "Not Found");
    if (!hostAllowed(req, this.options.allowedHosts)) return refuse(socket, 403, "Forbidden");
    const session = this.auth.cookie(req);
    // A cookie rides along with any page's socket; only this origin's pages may use it.
    if (session && !fromOwnOrigin(req)) return refuse(socket, 403, "Forbidden");
    // Anyone may open a socket and say nothing until its deadline: only so many at once.
    if (!session && this.waiting >= this.options.waitingMax) return refuse(socket, 503, "Service Unavailable");
    this.wss.handleUpgrade(req, socket, head, (ws) => this.accept(ws, session));
  }

  private accept(ws: WebSocket, session: Auth | null): void {
    this.alive.set(ws, true);
    ws.on("pong", () => this.alive.set(ws, true));
    ws.on("error", () => ws.terminate());
    if (session) {
      this.register(ws, session);
      return;
    }
    const deadline = setTimeout(() => ws.close(CLOSE_AUTH_TIMEOUT, "auth timeout"), this.options.authTimeoutMs);
    let authed = false;
    this.waiting++;
    const stopWaiting = (): void => {
      if (authed) return;
      authed = true;
      this.waiting--;
      clearTimeout(deadline);
    };
    ws.on("close", stopWaiting);
    ws.on("message", (data, isBinary) => {
      if (authed || isBinary) return;
      const token = authToken(data.toString());
      if (token === null) return;
      stopWaiting();
      try {
        this.register(ws, this.auth.token(token));
      } catch {
        ws.close(CLOSE_UNAUTHORIZED, "unauthorized");
      }
    });
  }

  private register(ws: WebSocket, auth: Auth): void {
    const conn: Conn = { ws, accountId: auth.account.id, deviceId: auth.device.id };
    let conns = this.byAccount.get(conn.accountId);
    if (!conns) this.byAccount.set(conn.accountId, (conns = new Set()));
    conns.add(conn);
    ws.on("close", () => {
      conns.delete(conn);
      if (conns.size === 0) this.byAccount.delete(conn.accountId);
    });
    const account = this.accounts.byId(conn.accountId)!;
    ws.send(
      JSON.stringify({
        type: "hello",
        account: account.id,
        epoch: account.epoch,
        seq: this.cells.seq(account.id),
      }),
    );
  }

  private ping(): void {
    for (const ws of this.wss.clients) {
      if (this.alive.get(ws) === false) {
        ws.terminate();
        continue;
      }
      this.alive.set(ws, false);
      ws.ping();
    }
  }
}

function authToken(text: string): string | null {
  try {
    const msg = JSON.parse(text) as unknown;
    if (typeof msg !== "object" || msg === null) return null;
    const { type, token } = msg as { type?: unknown; token?: unknown };
    return type === "auth" && typeof token === "string" ? token : null;
  } catch {
    return null;
  }
}

function refuse(socket: Duplex, status: number, text: string): void {
  socket.end(`HTTP/1.1 ${status} ${text}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
}
