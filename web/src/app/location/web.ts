// A browser keeps the list of accounts that use it, and either claims the
// account-less databases for an account or uses databases named after it.
import type { Me } from "../../core/api/service";
import { serviceApi } from "../../core/api/service";
import { BrowserStore } from "../../core/stores/browserStore";
import { META } from "../../core/data/store";
import {
  legacyAccount,
  lastAccount,
  readAccounts,
  removeAccount,
  setAccountEntry,
  setLastAccount,
} from "../../core/storage/accounts";
import { deleteBoth, existingDatabases } from "../../core/storage/databases";
import { moveKeysToAccount, removeKeys } from "../../core/storage/keys";
import { dbNames, legacyNames, type StorageLocation } from "../../core/storage/names";
import { forgetFeedbackOutbox } from "../../core/outbox";
import { currentLocation, defaultLocation } from "./current";
import { probedOwner, type Probe } from "./probe";

/** Whose the account-less databases are; "none" when there are none. */
export type WebLegacyOwner = "mine" | "other" | "unknown" | "none";

export async function webLegacyOwner(account: string, probe: Probe): Promise<WebLegacyOwner> {
  const names = legacyNames();
  const existing = await existingDatabases();
  if (existing && !existing.has(names.cells)) return "none";
  const store = new BrowserStore(names.cells);
  try {
    const [epochValue, accountValue, cells] = await Promise.all([
      store.getMeta(META.epoch),
      store.getMeta(META.accountId),
      store.hasCells(),
    ]);
    const epoch = typeof epochValue === "string" ? epochValue : null;
    const owner = typeof accountValue === "string" ? accountValue : null;
    if (epoch === null && !cells) return "none";
    if (owner !== null) return owner === account ? "mine" : "other";
    const probed = await probedOwner(account, { epoch, hasData: cells }, probe);
    if (probed === "mine") await store.setMeta(META.accountId, account);
    return probed;
  } finally {
    store.close();
  }
}

/** The account-less databases become this account's. */
export function claimLegacy(account: string, email: string): void {
  setAccountEntry(account, { email, dbs: "legacy" });
  setLastAccount(account);
  moveKeysToAccount(account);
}

/** A browser's location from the `/me` reply (null when the service was not reached). */
export async function chooseWebLocation(me: Me | null, probe: Probe): Promise<StorageLocation | null> {
  if (me && !me.user) return defaultLocation;
  if (me && me.user) {
    const { id, email } = me.user;
    const entry = readAccounts()[id];
    if (entry) {
      setAccountEntry(id, { email, dbs: entry.dbs });
      setLastAccount(id);
      return { account: id, dbs: entry.dbs };
    }
    if (legacyAccount() === null) {
      const owner = await webLegacyOwner(id, probe);
      if (owner === "mine") {
        claimLegacy(id, email);
        return { account: id, dbs: "legacy" };
      }
      if (owner === "unknown") return defaultLocation;
    }
    setAccountEntry(id, { email, dbs: "scoped" });
    setLastAccount(id);
    return { account: id, dbs: "scoped" };
  }
  const last = lastWebLocation();
  if (last) return last;
  if (legacyAccount() !== null) return null;
  return defaultLocation;
}

/** The location of the last account this browser used, when it has one. */
export function lastWebLocation(): StorageLocation | null {
  const last = lastAccount();
  const entry = last !== null ? readAccounts()[last] : undefined;
  return last !== null && entry ? { account: last, dbs: entry.dbs } : null;
}

/**
 * Removes a location's databases and keys. Every deletion is tried, and the
 * keys and the account's entry go whatever happened.
 */
export async function removeLocationData(location: StorageLocation, label: string): Promise<void> {
  const names = dbNames(location);
  const account = location.account;
  const results = await Promise.allSettled([
    deleteBoth(names.cells),
    deleteBoth(names.docs),
    deleteBoth(names.files),
    ...(account !== null ? [forgetFeedbackOutbox(account)] : []),
  ]);
  for (const result of results) {
    if (result.status === "rejected") console.warn(`Hollyvane: ${label}`, result.reason);
  }
  if (account !== null) removeKeys(account);
  if (location.dbs === "legacy") removeKeys(null);
  if (account !== null) removeAccount(account);
}

/**
 * Signs this browser out and removes its data. When the service could not
 * be told and `confirmAfterFailure` is given, the data stays unless it agrees.
 * Resolves to whether the data was removed.
 */
export async function webSignOut(
  confirmAfterFailure?: (error: unknown) => Promise<boolean>,
  logout: () => Promise<void> = () => serviceApi.logout(),
): Promise<boolean> {
  try {
    await logout();
  } catch (error) {
    if (confirmAfterFailure && !(await confirmAfterFailure(error))) return false;
  }
  await removeLocationData(currentLocation() ?? defaultLocation, "sign-out");
  return true;
}

/** After the service reported the account deleted: its local data goes. */
export async function forgetDeletedLocal(account: string | null): Promise<void> {
  if (!account) return;
  const dbs = readAccounts()[account]?.dbs ?? "scoped";
  await removeLocationData({ account, dbs }, "deleted account");
}
