// What the account section needs from the app around it: signing out and
// forgetting this account's local data live with boot and pairing, which a
// feature may not import, so the app hands them in.
import { createContext, useContext } from "react";
import { serviceApi, type ServiceApi } from "../../../core/api/service";
import type { ExportSource } from "../model/localExport";
import type { OtherAccountData } from "../model/otherAccount";

/** Local data another account left on this device. */
export interface OtherAccountAccess {
  /** What it holds, or null when there is none. */
  read(): Promise<OtherAccountData | null>;
  /** Browser only: the data to export; closed once the file is built. */
  openExport?(): Promise<ExportSource & { close(): void }>;
  /** Removes it from this device. */
  discard(): Promise<void>;
}

export interface AccountActions {
  /** The service calls; the page's own unless a test gives others. */
  api: Pick<ServiceApi, "devices" | "revokeDevice" | "pairCode" | "googleStartUrl" | "deleteAccount">;
  /** The account whose data this page shows, or null. */
  account: string | null;
  /**
   * Browser sign-out: tells the service, then removes this browser's data.
   * When the service could not be told, the data stays unless `confirm` agrees.
   * Resolves to whether the data was removed.
   */
  signOutBrowser(confirm: (error: unknown) => Promise<boolean>): Promise<boolean>;
  /** Desktop sign-out through the shell. */
  signOutDesktop(removeLocalData: boolean, account: string | null): Promise<void>;
  /** Removes what this browser holds of the account after it was deleted. */
  forgetDeleted(account: string | null): Promise<void>;
  /** Leaves the page for an address (a new start of the app). */
  leave(href: string): void;
  /** Another account's local data, where this device can hold some. */
  otherAccount?: OtherAccountAccess;
}

const notWired = (): Promise<never> => Promise.reject(new Error("not available here"));

export const AccountActionsContext = createContext<AccountActions>({
  api: serviceApi,
  account: null,
  signOutBrowser: notWired,
  signOutDesktop: notWired,
  forgetDeleted: notWired,
  leave: (href) => window.location.replace(href),
});

export function useAccountActions(): AccountActions {
  return useContext(AccountActionsContext);
}
