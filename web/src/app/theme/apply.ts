// Applies the `general` settings to the document: root attributes and
// custom properties, the browser's theme colour, the desktop window
// background, the date preferences, and the cache the boot script paints.
import { setDatePreferences } from "../../lib/dates/format";
import { general, GENERAL_DEFAULTS, readGeneralValues, type GeneralSettings } from "./general";
import { bootPaint, customProperties, paintFor, type Paint } from "../../lib/theme/paint";
import type { RecordEngine } from "../../core/data/engine";
import { readKey, writeKey } from "../../core/storage/access";
import { GENERAL_KEY, PAINT_KEY } from "./storageKeys";
import { isDesktop } from "../../core/platform/bridge";
import { setWindowBackground } from "./windowBackground";
import { publishColors, publishedColors } from "../../ui/colors";

export { currentColors, useColors, type ColorsSnapshot } from "../../ui/colors";

const DARK_QUERY = "(prefers-color-scheme: dark)";

let remembered: GeneralSettings = GENERAL_DEFAULTS;
let lastBackground: string | null = null;
let darkQuery: MediaQueryList | null = null;

function systemDark(): boolean {
  if (darkQuery) return darkQuery.matches;
  return typeof window !== "undefined" && typeof window.matchMedia === "function"
    ? window.matchMedia(DARK_QUERY).matches
    : false;
}

function writeRoot(root: HTMLElement, paint: Paint): void {
  for (const [key, value] of Object.entries(paint.data)) root.setAttribute(`data-${key}`, value);
  for (const [name, value] of customProperties(paint.colors)) root.style.setProperty(name, value);
  root.style.setProperty("color-scheme", paint.colors.mode);
  root.style.setProperty("background-color", "var(--color-bg)");
  if (paint.fontSize) root.style.setProperty("font-size", paint.fontSize);
  else root.style.removeProperty("font-size");
}

function writeThemeColour(colour: string): void {
  const metas = document.querySelectorAll<HTMLMetaElement>('meta[name="theme-color"]');
  if (metas.length === 0) {
    const meta = document.createElement("meta");
    meta.name = "theme-color";
    meta.content = colour;
    document.head.appendChild(meta);
    return;
  }
  for (const meta of metas) meta.content = colour;
}

/** Applies settings to the whole document now. */
export function applyGeneral(settings: GeneralSettings): void {
  remembered = settings;
  if (typeof document === "undefined") return;
  if (!darkQuery && typeof window.matchMedia === "function") {
    darkQuery = window.matchMedia(DARK_QUERY);
    // Re-apply the remembered settings, so a system switch repaints at once.
    darkQuery.addEventListener("change", () => applyGeneral(remembered));
  }
  const paint = paintFor(settings, systemDark());
  writeRoot(document.documentElement, paint);
  setDatePreferences({
    weekStart: settings.weekStart,
    timeFormat: settings.timeFormat,
    dateFormat: settings.dateFormat,
  });
  writeThemeColour(paint.colors.bg);
  if (isDesktop() && paint.colors.bg !== lastBackground) {
    lastBackground = paint.colors.bg;
    setWindowBackground(paint.colors.bg).catch(() => {
      /* the window keeps its colour; nothing for the user to do */
    });
  }
  const shown = publishedColors();
  if (!shown || shown.colors !== paint.colors || shown.cvd !== settings.cvd) {
    publishColors({ dark: paint.colors.dark, cvd: settings.cvd, colors: paint.colors });
  }
}

/** The settings last applied (the defaults before the first call). */
export function appliedGeneral(): GeneralSettings {
  return remembered;
}

/** At start-up, before any engine: the last applied settings, else the defaults. */
export function applyStoredGeneral(): GeneralSettings {
  let values: unknown = null;
  const text = readKey(GENERAL_KEY);
  if (text) {
    try {
      values = JSON.parse(text);
    } catch {
      values = null;
    }
  }
  const settings = readGeneralValues(values);
  applyGeneral(settings);
  return settings;
}

/** Applies the engine's settings now and on every change; returns a stop function. */
export function watchGeneral(engine: RecordEngine): () => void {
  let last: string | null = null;
  const check = () => {
    const settings = general.get(engine);
    const json = JSON.stringify(settings);
    if (json === last) return;
    last = json;
    applyGeneral(settings);
    // A refused write only means the next start paints the defaults first.
    writeKey(GENERAL_KEY, json);
    writeKey(PAINT_KEY, JSON.stringify(bootPaint(settings)));
  };
  check();
  return engine.subscribe(check);
}
