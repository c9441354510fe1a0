// An in-memory desktop shell for tests: the configuration, the account-less
// store, per-account stores and the open slot, behind the same commands.
import { MemoryStore } from "../../../core/data/testSupport";
import type { Invoke } from "../../../core/platform";

export interface FakeConfig {
  serverUrl?: string;
  token?: string;
  deviceName?: string;
  accountId?: string;
  accountEmail?: string;
}

export interface FakeLegacy {
  cells?: number;
  docs?: number;
  files?: number;
  epoch?: string;
  accountId?: string;
}

export class FakeShell {
  config: FakeConfig;
  legacy: FakeLegacy | null;
  readonly accounts = new Map<string, MemoryStore>();
  legacyStore = new MemoryStore();
  open: { kind: "legacy" } | { kind: "account"; id: string } | null = null;
  readonly calls: string[] = [];
  /** Commands that fail with the given text. */
  readonly failing = new Map<string, string>();

  constructor(config: FakeConfig = {}, legacy: FakeLegacy | null = null, accounts: string[] = []) {
    this.config = { ...config };
    this.legacy = legacy;
    for (const id of accounts) this.accounts.set(id, new MemoryStore([], { account_id: id }));
  }

  /** The store of the open location. */
  store(): MemoryStore {
    if (!this.open) throw "no local database is open";
    if (this.open.kind === "legacy") return this.legacyStore;
    return this.accounts.get(this.open.id)!;
  }

  readonly invoke: Invoke = async (command, args) => {
    const a = (args ?? {}) as Record<string, unknown>;
    this.calls.push(command === "account_open" || command === "legacy_adopt" ? `${command}:${String(a.accountId)}` : command);
    const failure = this.failing.get(command);
    if (failure !== undefined) throw failure;
    switch (command) {
      case "config_get":
        return {
          serverUrl: this.config.serverUrl ?? null,
          token: this.config.token ?? null,
          deviceName: this.config.deviceName ?? "desk",
          accountId: this.config.accountId ?? null,
          accountEmail: this.config.accountEmail ?? null,
        };
      case "config_set":
        for (const [key, value] of Object.entries(a)) {
          if (value === null || value === "") delete (this.config as Record<string, unknown>)[key];
          else (this.config as Record<string, unknown>)[key] = value;
        }
        return null;
      case "local_info":
        return {
          legacy: this.legacy
            ? {
                cells: this.legacy.cells ?? 0,
                docs: this.legacy.docs ?? 0,
                files: this.legacy.files ?? 0,
                epoch: this.legacy.epoch ?? null,
                accountId: this.legacy.accountId ?? null,
              }
            : null,
          accounts: [...this.accounts.keys()].sort(),
          openKind: this.open ? this.open.kind : "none",
          openAccount: this.open?.kind === "account" ? this.open.id : null,
        };
      case "account_open": {
        const id = a.accountId;
        if (id === null || id === undefined) {
          this.open = { kind: "legacy" };
          this.legacy ??= {};
        } else {
          if (!this.accounts.has(id as string)) this.accounts.set(id as string, new MemoryStore());
          this.open = { kind: "account", id: id as string };
        }
        return null;
      }
      case "legacy_adopt": {
        const id = a.accountId as string;
        if (!this.legacy) throw "no legacy data";
        if (this.accounts.has(id)) throw "this account already has local data";
        this.accounts.set(id, this.legacyStore);
        this.legacyStore = new MemoryStore();
        this.legacy = null;
        this.open = { kind: "account", id };
        return null;
      }
      case "legacy_discard":
        this.legacy = null;
        this.legacyStore = new MemoryStore();
        return null;
      case "remove_all_local_data":
        this.legacy = null;
        this.accounts.clear();
        this.open = null;
        return null;
      case "reset_local_data": {
        const store = this.store();
        store.cells.clear();
        store.meta.clear();
        return null;
      }
      case "store_set_meta":
        await this.store().setMeta(a.key as string, a.value ?? null);
        return null;
      case "store_get_meta":
        return (await this.store().getMeta(a.key as string)) ?? null;
      case "update_context":
        return { endpoint: "https://hollyvane.app/download/latest.json", install: "other", version: "0.6.0" };
      default:
        throw `command ${command} not found`;
    }
  };
}
