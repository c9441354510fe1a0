// The stand-in service for the sync tests: a child process on 127.0.0.1 with
// its test controls, and helpers to make accounts, devices and engines.
import { spawn, type ChildProcess } from "node:child_process";
import { readdirSync, statSync } from "node:fs";
import { join, resolve } from "node:path";
import { v4 as uuidv4 } from "uuid";
import { requestWith, type RequestFn } from "../api/request";
import type { ApiConfig } from "../api/config";
import { RecordEngine, type SyncTransport } from "../data/engine";
import type { TimeSource } from "../data/clock";
import { MemoryStore } from "../data/testSupport";
import { syncClient, type SyncClient } from "../sync/client";
import { syncTransport } from "../sync/transport";

const DEVSERVICE = resolve(import.meta.dirname, "../../../devservice");

function newestUnder(dir: string): number {
  let newest = 0;
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    newest = Math.max(newest, entry.isDirectory() ? newestUnder(path) : statSync(path).mtimeMs);
  }
  return newest;
}

/** The built stand-in when it is up to date with its sources, else the sources through tsx. */
function command(): string[] {
  const built = join(DEVSERVICE, "dist/main.js");
  try {
    if (statSync(built).mtimeMs >= newestUnder(join(DEVSERVICE, "src"))) return [built];
  } catch {
    // Not built.
  }
  return ["--import", "tsx", join(DEVSERVICE, "src/main.ts")];
}

export interface StandIn {
  origin: string;
  /** A call to the test controls under /__test/. */
  control(method: string, path: string, body?: unknown): Promise<any>;
  /** A fresh account with one device token per name. */
  account(prefix?: string): Promise<TestAccount>;
  close(): Promise<void>;
}

export interface TestAccount {
  id: string;
  /** A new desktop device of this account: its API configuration. */
  device(): Promise<ApiConfig>;
  /** The service's cells of this account. */
  cells(): Promise<ServiceCell[]>;
}

export interface ServiceCell {
  t: string;
  id: string;
  f: string;
  v: unknown;
  h: string;
  seq: number;
}

let accounts = 0;

export async function startStandIn(): Promise<StandIn> {
  const child: ChildProcess = spawn(process.execPath, [...command(), "--port", "0", "--test-controls", "--web", "/nonexistent"], {
    cwd: DEVSERVICE,
    stdio: ["ignore", "pipe", "pipe"],
  });
  let stderr = "";
  child.stderr!.on("data", (d: Buffer) => {
    stderr += d.toString();
  });
  const origin = await new Promise<string>((ok, fail) => {
    let out = "";
    const timer = setTimeout(() => fail(new Error(`stand-in did not start: ${stderr}`)), 20_000);
    child.stdout!.on("data", (d: Buffer) => {
      out += d.toString();
      const m = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        ok(m[1]!);
      }
    });
    child.on("exit", (code) => {
      clearTimeout(timer);
      fail(new Error(`stand-in exited (${code}): ${stderr}`));
    });
  });
  child.stdout!.resume();

  const control = async (method: string, path: string, body?: unknown): Promise<any> => {
    const res = await fetch(`${origin}/__test/${path}`, {
      method,
      headers: body === undefined ? {} : { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await res.text();
    if (!res.ok) throw new Error(`control ${path}: ${res.status} ${text}`);
    return text ? JSON.parse(text) : null;
  };

  return {
    origin,
    control,
    async account(prefix = "user") {
      const a = (await control("POST", "account", { email: `${prefix}-${process.pid}-${++accounts}@test.localhost` })) as { id: string };
      return {
        id: a.id,
        async device() {
          const d = (await control("POST", "device", { account: a.id })) as { token: string };
          return { base: `${origin}/api`, token: d.token };
        },
        async cells() {
          return ((await control("GET", `cells?account=${encodeURIComponent(a.id)}`)) as { cells: ServiceCell[] }).cells;
        },
      };
    },
    async close() {
      if (child.exitCode !== null) return;
      const exited = new Promise((ok) => child.once("exit", ok));
      child.kill("SIGTERM");
      await exited;
    },
  };
}

/** Ways a test transport can misbehave on purpose. */
export interface Faults {
  /** Fail before sending, as without a network. */
  offline?: boolean;
  /** Called before each call; return "drop" to lose the reply after the service handled it. */
  decide?: (call: "push" | "pull") => "ok" | "offline" | "drop";
}

export class NetworkDown extends TypeError {
  constructor() {
    super("fetch failed");
  }
}

/** A transport over a request function that records each push and can fail on purpose. */
export function faultyTransport(request: RequestFn, faults: Faults, pushed: number[] = [], pulled: number[] = []): SyncTransport {
  const inner = syncTransport(request);
  const through = async <T>(call: "push" | "pull", go: () => Promise<T>): Promise<T> => {
    const what = faults.offline ? "offline" : (faults.decide?.(call) ?? "ok");
    if (what === "offline") throw new NetworkDown();
    const reply = await go();
    if (what === "drop") throw new NetworkDown();
    return reply;
  };
  return {
    push: (changes, epoch) =>
      through("push", () => {
        pushed.push(changes.length);
        return inner.push(changes, epoch);
      }),
    pull: (since, limit) =>
      through("pull", () => {
        pulled.push(since);
        return inner.pull(since, limit);
      }),
  };
}

export interface TestEngine {
  engine: RecordEngine;
  client: SyncClient;
  store: MemoryStore;
  config: ApiConfig;
  request: RequestFn;
  faults: Faults;
  /** Sizes of the pushes sent. */
  pushed: number[];
  /** `since` of the pulls sent (the account probe included). */
  pulled: number[];
}

/** A record engine over an in-memory replica, syncing as a new device of the account. */
export async function deviceEngine(
  account: TestAccount,
  options: { store?: MemoryStore; physical?: TimeSource; config?: ApiConfig; session?: boolean } = {},
): Promise<TestEngine> {
  const config = options.config ?? (await account.device());
  const request = requestWith(config);
  const faults: Faults = {};
  const pushed: number[] = [];
  const pulled: number[] = [];
  const store = options.store ?? new MemoryStore();
  const engine = await RecordEngine.open(store, faultyTransport(request, faults, pushed, pulled), uuidv4(), options.physical);
  const client = syncClient(engine);
  // As boot does: the signed-in user binds a fresh replica.
  if (options.session !== false) await client.setSession(account.id);
  return { engine, client, store, config, request, faults, pushed, pulled };
}

/** Every cell an engine holds, as sorted plain rows, for comparing replicas. */
export function engineCells(engine: RecordEngine): string[] {
  const rows: string[] = [];
  for (const type of engine.entities.keys()) {
    for (const record of engine.entities.get(type)!.values()) {
      for (const f of Object.keys(record.clocks)) {
        rows.push(JSON.stringify([type, record.id, f, record.fields[f], record.clocks[f]]));
      }
    }
  }
  return rows.sort();
}

export function serviceRows(cells: readonly ServiceCell[]): string[] {
  return cells.map((c) => JSON.stringify([c.t, c.id, c.f, c.v, c.h])).sort();
}
