// The shell's local-data commands, one command each.
import type { Invoke } from "../../core/platform";
import { hasLegacyData, readLocalInfo, type LocalInfo } from "./localInfo";

export function desktopLocalData(invoke: Invoke) {
  return {
    localInfo: async (): Promise<LocalInfo> => readLocalInfo(await invoke("local_info")),
    /** Opens that account's store, or the account-less store for null. */
    openAccount: async (id: string | null): Promise<void> => {
      await invoke("account_open", { accountId: id });
    },
    /** Moves the account-less store under the account and opens it. */
    adoptLegacyData: async (id: string): Promise<void> => {
      await invoke("legacy_adopt", { accountId: id });
    },
    discardLegacy: async (): Promise<void> => {
      await invoke("legacy_discard");
    },
    removeAllLocalData: async (): Promise<void> => {
      await invoke("remove_all_local_data");
    },
    resetLocalData: async (): Promise<void> => {
      await invoke("reset_local_data");
    },
    /** Whether this computer holds any local data. */
    hasLocalData: async (): Promise<boolean> => {
      const info = readLocalInfo(await invoke("local_info"));
      return hasLegacyData(info.legacy) || info.accounts.length > 0;
    },
    setMeta: async (key: string, value: unknown): Promise<void> => {
      await invoke("store_set_meta", { key, value: value ?? null });
    },
  };
}

export type DesktopLocalData = ReturnType<typeof desktopLocalData>;
