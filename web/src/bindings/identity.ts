// Who is signed in, for the pages: the `/me` reply, or null when the
// service was not reached at start.
import { createContext, useContext } from "react";
import type { Me } from "../core/api/service";

export const MeContext = createContext<Me | null>(null);

export function useMe(): Me | null {
  return useContext(MeContext);
}
