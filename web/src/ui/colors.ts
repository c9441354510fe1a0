// The interface colours in force, for the kit's components that compute
// with them (a custom colour's border against its surface, say). The app
// publishes them each time it applies an appearance; until then they are
// the default appearance's, light or dark as the system prefers.
import { useSyncExternalStore } from "react";
import { createStore } from "../lib/store";
import { APPEARANCE_DEFAULTS } from "../lib/theme/appearance";
import type { ColourVision } from "../lib/theme/colour";
import type { ThemeColors } from "../lib/theme/compute";
import { colorsFor } from "../lib/theme/paint";

export interface ColorsSnapshot {
  dark: boolean;
  cvd: ColourVision;
  colors: ThemeColors;
}

const published = createStore<ColorsSnapshot | null>(null);
let fallback: ColorsSnapshot | null = null;

function systemDark(): boolean {
  return typeof window !== "undefined" && typeof window.matchMedia === "function"
    ? window.matchMedia("(prefers-color-scheme: dark)").matches
    : false;
}

function current(): ColorsSnapshot {
  const shown = published.get();
  if (shown) return shown;
  if (!fallback) {
    const colors = colorsFor(APPEARANCE_DEFAULTS, systemDark());
    fallback = { dark: colors.dark, cvd: APPEARANCE_DEFAULTS.cvd, colors };
  }
  return fallback;
}

/** The colours last published, or null before the first. */
export function publishedColors(): ColorsSnapshot | null {
  return published.get();
}

/** Makes these the colours in force; components re-render if they differ from the last. */
export function publishColors(snapshot: ColorsSnapshot): void {
  published.set(snapshot);
}

/** The current computed colours; re-renders only when they change. */
export function useColors(): ColorsSnapshot {
  return useSyncExternalStore(published.subscribe, current, current);
}

/** Non-React read of the current colours. */
export function currentColors(): ColorsSnapshot {
  return current();
}
