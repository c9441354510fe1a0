// The account section's sign-out and forgetting, built from boot's and
// pairing's own, for the ready app to hand down.
import type { AccountActions } from "../../features/account";
import { serviceApi } from "../../core/api/service";
import type { Invoke } from "../../core/platform";
import type { StorageLocation } from "../../core/storage/names";
import { desktopLocalData } from "../location/desktop";
import { desktopOtherAccount, discardWebLegacy, openLegacyExport, webOtherAccount } from "../location/otherAccount";
import { forgetDeletedLocal, webSignOut } from "../location/web";
import { signOut } from "../pairing/signOut";

function otherAccount(location: StorageLocation, shell: Invoke | null): AccountActions["otherAccount"] {
  if (shell) {
    const local = desktopLocalData(shell);
    return { read: () => desktopOtherAccount(local), discard: () => local.discardLegacy() };
  }
  return { read: () => webOtherAccount(location), openExport: openLegacyExport, discard: discardWebLegacy };
}

export function accountActions(location: StorageLocation, shell: Invoke | null): AccountActions {
  const account = location.account;
  return {
    api: serviceApi,
    account,
    signOutBrowser: (confirm) => webSignOut(confirm),
    signOutDesktop: async (removeLocalData, which) => {
      if (!shell) throw new Error("not a desktop");
      await signOut(removeLocalData, which, { invoke: shell, logout: () => serviceApi.logout() });
    },
    forgetDeleted: (which) => forgetDeletedLocal(which),
    leave: (href) => window.location.replace(href),
    otherAccount: otherAccount(location, shell),
  };
}
