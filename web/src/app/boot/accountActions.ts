// The account section's sign-out and forgetting, built from boot's and
// pairing's own, for the ready app to hand down.
import type { AccountActions } from "../../features/account";
import { serviceApi } from "../../core/api/service";
import type { Invoke } from "../../core/platform";
import { forgetDeletedLocal, webSignOut } from "../location/web";
import { signOut } from "../pairing/signOut";

export function accountActions(account: string | null, shell: Invoke | null): AccountActions {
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
  };
}
