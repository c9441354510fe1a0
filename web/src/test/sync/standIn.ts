// The stand-in service for the sync tests, with its test controls, and
// helpers to make accounts, devices and engines.
import { v4 as uuidv4 } from "uuid";
import { requestWith, type RequestFn } from "../../core/api/request";
import type { ApiConfig } from "../../core/api/config";
import { RecordEngine, type SyncTransport } from "../../core/data/engine";
import type { TimeSource } from "../../core/data/clock";
import type { CellStore } from "../../core/data/store";
import { MemoryStore } from "../../core/data/testSupport";
import { syncClient, type SyncClient } from "../../core/sync/client";
import { syncTransport } from "../../core/sync/transport";
import { startService, type ServiceProcess } from "../standIn";

export interface StandIn extends ServiceProcess {
  /** A fresh account with one device token per name. */
  account(prefix?: string): Promise<TestAccount>;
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

/** The stand-in on a free port of 127.0.0.1, serving no page, its data in memory. */
export async function startStandIn(): Promise<StandIn> {
  const service = await startService();
  const { origin, control } = service;
  return {
    ...service,
    async account(prefix = "user") {
      const a = await control<{ id: string }>("POST", "account", { email: `${prefix}-${process.pid}-${++accounts}@test.localhost` });
      return {
        id: a.id,
        async device() {
          const d = await control<{ token: string }>("POST", "device", { account: a.id });
          return { base: `${origin}/api`, token: d.token };
        },
        async cells() {
          return (await control<{ cells: ServiceCell[] }>("GET", `cells?account=${encodeURIComponent(a.id)}`)).cells;
        },
      };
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

export interface TestEngine<S extends CellStore = MemoryStore> {
  engine: RecordEngine;
  client: SyncClient;
  store: S;
  config: ApiConfig;
  request: RequestFn;
  faults: Faults;
  /** Sizes of the pushes sent. */
  pushed: number[];
  /** `since` of the pulls sent (the account probe included). */
  pulled: number[];
}

export interface DeviceOptions<S extends CellStore> {
  /** The replica; a fresh one in memory unless given. */
  store?: S;
  physical?: TimeSource;
  /** The device's API configuration, to open its replica again as after a reload. */
  config?: ApiConfig;
  session?: boolean;
}

/** A record engine over a replica (in memory unless given), syncing as a new device of the account. */
export async function deviceEngine<S extends CellStore = MemoryStore>(
  account: TestAccount,
  options: DeviceOptions<S> = {},
): Promise<TestEngine<S>> {
  const config = options.config ?? (await account.device());
  const request = requestWith(config);
  const faults: Faults = {};
  const pushed: number[] = [];
  const pulled: number[] = [];
  const store = options.store ?? (new MemoryStore() as CellStore as S);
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
