// What a row needs of the page around it: the row a link targets, and the
// "More options" part that must open to show it.
import { createContext, useContext } from "react";

export interface RowTarget {
  /** The row the link names, with a counter so the same link rings again. */
  readonly id: string | null;
  readonly serial: string;
}

export const RowTargetContext = createContext<RowTarget>({ id: null, serial: "" });
export const OpenMoreContext = createContext<(() => void) | null>(null);

export function useRowTarget(): RowTarget {
  return useContext(RowTargetContext);
}

export function useOpenMore(): (() => void) | null {
  return useContext(OpenMoreContext);
}
