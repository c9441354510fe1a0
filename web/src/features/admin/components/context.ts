// What every tab of the console shares: the service calls, the frame that
// hears of refusals, the console's clock, and switching tabs.
import { createContext, useContext } from "react";
import { adminApi, type AdminApi } from "../model/api";
import type { TabValue } from "../model/tabs";

export interface AdminContextValue {
  api: AdminApi;
  /** Offers a failed call's error to the frame; true when the frame took it (a 403). */
  offerError: (error: unknown) => boolean;
  /** The console's clock in ms, renewed every minute so relative times move on. */
  now: number;
  openTab: (tab: TabValue) => void;
}

export const AdminContext = createContext<AdminContextValue>({
  api: adminApi,
  offerError: () => false,
  now: Date.now(),
  openTab: () => undefined,
});

export function useAdmin(): AdminContextValue {
  return useContext(AdminContext);
}
