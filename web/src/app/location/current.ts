// Which account the local data belongs to and which databases hold it: one
// per page, chosen at boot.
import { setKeyAccount } from "../../core/storage/keys";
import type { StorageLocation } from "../../core/storage/names";

export type { StorageLocation } from "../../core/storage/names";

/** The account-less databases (browser) or store (desktop). */
export const defaultLocation: StorageLocation = Object.freeze({ account: null, dbs: "legacy" });

let current: StorageLocation | null = null;

/** Sets the page's location; its account becomes the account of per-account keys. */
export function setCurrentLocation(location: StorageLocation): void {
  current = { account: location.account, dbs: location.dbs };
  setKeyAccount(location.account);
}

/** The page's location, or null before the first choice. */
export function currentLocation(): StorageLocation | null {
  return current;
}
