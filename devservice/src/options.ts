import type { Clock } from "./util/time.js";

export interface ServiceOptions {
  /** TCP port on 127.0.0.1; 0 picks a free one. */
  port?: number;
  /** SQLite file, or ":memory:" (the default). */
  data?: string;
  /**
   * Folder of attachment files; null keeps the bytes in the database. Defaults to
   * `<data>.attachments` beside a data file, and to the database for ":memory:".
   */
  attachmentsDir?: string | null;
  /** Enables the /__test/ controls. Off unless asked for. */
  testControls?: boolean;
  /** Folder of the web build served at the origin root; null serves no app. */
  web?: string | null;
  /** E-mail of the local account created on first start. */
  defaultEmail?: string;
  /** Origins other than the service's own that may call the API (the desktop's scheme). */
  corsOrigins?: string[];
  /** Host names, besides loopback ones, that requests may name in their Host header. */
  allowedHosts?: string[];
  /** Time source in ms; tests pass a fake one. */
  now?: Clock;
  /** How long a token socket may stay silent before its "auth" frame. */
  socketAuthTimeoutMs?: number;
  /** Interval of protocol-level pings on sockets. */
  socketPingMs?: number;
  /** Sockets that may wait for their auth frame at once; more are refused with 503. */
  socketWaitingMax?: number;
  /** Cells per pull page unless a test sets another. */
  pageSize?: number;
  /** Storage per account in bytes; null is unlimited. */
  quotaBytes?: number | null;
  /** Unused days after which browser sessions and desktop tokens stop working; 0 = never. */
  idleDays?: { web: number; desktop: number };
  /** Lifetime of pairing codes, in seconds. */
  pairCodeSeconds?: number;
  /** Failed pairing attempts allowed per client address within `pairWindowMs`. */
  pairAttempts?: number;
  pairWindowMs?: number;
  /** Wrong tries at one pairing code after which it is void. */
  pairCodeTries?: number;
  /** Writes one line per failed request to standard error. */
  log?: (line: string) => void;
}

export interface ResolvedOptions {
  port: number;
  data: string;
  attachmentsDir: string | null;
  testControls: boolean;
  web: string | null;
  defaultEmail: string;
  corsOrigins: string[];
  allowedHosts: string[];
  now: Clock;
  socketAuthTimeoutMs: number;
  socketPingMs: number;
  socketWaitingMax: number;
  pageSize: number;
  quotaBytes: number | null;
  idleDays: { web: number; desktop: number };
  pairCodeSeconds: number;
  pairAttempts: number;
  pairWindowMs: number;
  pairCodeTries: number;
  log: (line: string) => void;
}

export const DESKTOP_ORIGIN = "hollyvane://localhost";

export function resolveOptions(o: ServiceOptions): ResolvedOptions {
  return {
    port: o.port ?? 0,
    data: o.data ?? ":memory:",
    attachmentsDir:
      o.attachmentsDir !== undefined
        ? o.attachmentsDir
        : (o.data ?? ":memory:") === ":memory:"
          ? null
          : `${o.data}.attachments`,
    testControls: o.testControls ?? false,
    web: o.web ?? null,
    defaultEmail: o.defaultEmail ?? "dev@localhost",
    corsOrigins: o.corsOrigins ?? [DESKTOP_ORIGIN],
    allowedHosts: (o.allowedHosts ?? []).map((h) => h.toLowerCase()),
    now: o.now ?? Date.now,
    socketAuthTimeoutMs: o.socketAuthTimeoutMs ?? 10_000,
    socketPingMs: o.socketPingMs ?? 30_000,
    socketWaitingMax: o.socketWaitingMax ?? 256,
    pageSize: o.pageSize ?? 1000,
    quotaBytes: o.quotaBytes ?? null,
    idleDays: o.idleDays ?? { web: 365, desktop: 0 },
    pairCodeSeconds: o.pairCodeSeconds ?? 600,
    pairAttempts: o.pairAttempts ?? 10,
    pairWindowMs: o.pairWindowMs ?? 10 * 60_000,
    pairCodeTries: o.pairCodeTries ?? 5,
    log: o.log ?? ((line) => process.stderr.write(`devservice: ${line}\n`)),
  };
}
