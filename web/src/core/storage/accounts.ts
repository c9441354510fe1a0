// The accounts that use this browser, and the last one used.
import { localStore, readKey, removeKey, writeKey } from "./access";
import { DEVICE_KEYS, deviceKey } from "./keys";

export interface AccountEntry {
  email: string;
  /** "legacy": the account's data lives in the account-less databases; "scoped": in its own. */
  dbs: "legacy" | "scoped";
}

export type Accounts = Record<string, AccountEntry>;

const ACCOUNTS_KEY = deviceKey(DEVICE_KEYS.accounts);
const LAST_KEY = deviceKey(DEVICE_KEYS.lastAccount);

/** Parses a JSON object; anything else reads as empty. */
export function parseObject(text: string | null): Record<string, unknown> {
  if (text === null) return {};
  try {
    const value: unknown = JSON.parse(text);
    return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

/** The accounts list; entries that are not sound are left out. */
export function readAccounts(): Accounts {
  const out: Accounts = Object.create(null);
  for (const [id, raw] of Object.entries(parseObject(readKey(ACCOUNTS_KEY)))) {
    if (typeof raw !== "object" || raw === null) continue;
    const { email, dbs } = raw as { email?: unknown; dbs?: unknown };
    if (dbs !== "legacy" && dbs !== "scoped") continue;
    out[id] = { email: typeof email === "string" ? email : "", dbs };
  }
  return out;
}

function writeAccounts(accounts: Accounts): void {
  writeKey(ACCOUNTS_KEY, JSON.stringify(accounts));
}

export function setAccountEntry(id: string, entry: AccountEntry): void {
  const accounts = readAccounts();
  accounts[id] = { email: entry.email, dbs: entry.dbs };
  writeAccounts(accounts);
}

/** Removes an account's entry, and the last account when it names it. */
export function removeAccount(id: string): void {
  const accounts = readAccounts();
  if (id in accounts) {
    delete accounts[id];
    writeAccounts(accounts);
  }
  if (lastAccount() === id) removeKey(LAST_KEY);
}

export function hasAccounts(): boolean {
  return Object.keys(readAccounts()).length > 0 || lastAccount() !== null;
}

export function lastAccount(): string | null {
  const value = readKey(LAST_KEY);
  return value === null || value === "" ? null : value;
}

export function setLastAccount(id: string): void {
  writeKey(LAST_KEY, id);
}

/** The account whose data lives in the account-less databases, if any. */
export function legacyAccount(): string | null {
  for (const [id, entry] of Object.entries(readAccounts())) if (entry.dbs === "legacy") return id;
  return null;
}

/** Follows another tab's change of the last account (or a cleared storage). */
export function watchLastAccount(callback: (account: string | null) => void): () => void {
  if (typeof window === "undefined") return () => undefined;
  const onStorage = (event: StorageEvent): void => {
    if (event.storageArea !== null && event.storageArea !== localStore()) return;
    if (event.key === LAST_KEY || event.key === null) callback(lastAccount());
  };
  window.addEventListener("storage", onStorage);
  return () => window.removeEventListener("storage", onStorage);
}
