// Signing this computer out, and forgetting an account the service deleted.
import { apiConfig, type ApiConfig } from "../../core/api/config";
import { desktopLocalData } from "../location/desktop";
import type { Invoke } from "../../core/platform";
import { removeKeys } from "../../core/storage/keys";
import { forgetFeedbackOutbox } from "../../core/outbox";
import { setConfig } from "./config";

/** Waiting for the service to note a sign-out stops after this long. */
export const LOGOUT_WAIT_MS = 3000;

export interface SignOutDeps {
  invoke: Invoke;
  logout(): Promise<void>;
  api?: ApiConfig;
}

/** Signs this computer out; the caller then reloads at "/", which leads to pairing. */
export async function signOut(removeLocalData: boolean, account: string | null, deps: SignOutDeps): Promise<void> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  await Promise.race([
    deps.logout().catch(() => undefined),
    new Promise<void>((resolve) => {
      timer = setTimeout(resolve, LOGOUT_WAIT_MS);
    }),
  ]);
  clearTimeout(timer);
  await setConfig(deps.invoke, { token: null });
  (deps.api ?? apiConfig).token = undefined;
  if (!removeLocalData) return;
  await desktopLocalData(deps.invoke).resetLocalData();
  if (account) {
    removeKeys(account);
    await forgetFeedbackOutbox(account);
  }
}

/** Clears the pairing and removes what this computer holds of a deleted account. */
export async function forgetDeletedAccount(account: string | null, invoke: Invoke, api: ApiConfig = apiConfig): Promise<void> {
  await setConfig(invoke, { token: null, accountId: null, accountEmail: null });
  api.token = undefined;
  if (!account) return;
  const local = desktopLocalData(invoke);
  const info = await local.localInfo();
  const open = info.openKind === "account" && info.openAccount === account;
  if (open || info.accounts.includes(account)) {
    if (!open) await local.openAccount(account);
    await local.resetLocalData();
  }
  removeKeys(account);
}
