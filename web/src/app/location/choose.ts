// The desktop's choice of store: the account's own, the account-less older
// store adopted into the account, the account-less store itself, or a new
// store for the account.
import type { Me } from "../../core/api/service";
import type { Config, ConfigPatch } from "../pairing/config";
import type { StorageLocation } from "../../core/storage/names";
import { defaultLocation } from "./current";
import type { DesktopLocalData } from "./desktop";
import { hasLegacyData, legacyItems, type LegacyInfo } from "./localInfo";
import { probedOwner, type Probe } from "./probe";

/** Whose the account-less data is: this account's, another's, or not known now. */
export type LegacyOwner = "mine" | "other" | "unknown";

/** Decides the owner of the account-less store; `online` is whether `/me` answered. */
export async function desktopLegacyOwner(
  legacy: LegacyInfo,
  account: string,
  online: boolean,
  probe: Probe,
): Promise<LegacyOwner> {
  if (legacy.accountId !== null) return legacy.accountId === account ? "mine" : "other";
  if (!online) return "unknown";
  return probedOwner(account, { epoch: legacy.epoch, hasData: legacyItems(legacy) > 0 }, probe);
}

export interface ChooseDeps {
  local: DesktopLocalData;
  setConfig(patch: ConfigPatch): Promise<void>;
  probe: Probe;
  moveKeysToAccount(account: string): void;
}

/**
 * Opens the store this desktop should use and returns its location, or null
 * when nothing can be chosen offline. `me` is null when the service was not
 * reached. A failing command rejects.
 */
export async function chooseLocation(me: Me | null, config: Config, deps: ChooseDeps): Promise<StorageLocation | null> {
  const { local } = deps;
  const user = me?.user ?? null;
  if (user) {
    const email = user.email || null;
    if (user.id !== config.accountId || email !== config.accountEmail) {
      await deps.setConfig({ accountId: user.id, accountEmail: email });
    }
  }
  const account = me ? (user?.id ?? null) : config.accountId;
  if (!account) {
    await local.openAccount(null);
    return defaultLocation;
  }
  const info = await local.localInfo();
  if (info.accounts.includes(account)) {
    await local.openAccount(account);
    return { account, dbs: "scoped" };
  }
  if (info.legacy && hasLegacyData(info.legacy)) {
    const owner = await desktopLegacyOwner(info.legacy, account, me !== null, deps.probe);
    if (owner === "mine") {
      await local.adoptLegacyData(account);
      await local.setMeta("account_id", account);
      deps.moveKeysToAccount(account);
      return { account, dbs: "scoped" };
    }
    if (owner === "unknown") {
      await local.openAccount(null);
      return defaultLocation;
    }
  }
  if (me) {
    await local.openAccount(account);
    return { account, dbs: "scoped" };
  }
  return null;
}
