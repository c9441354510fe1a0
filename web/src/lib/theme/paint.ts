// From settings to what the root element carries: colours, custom
// properties, data attributes and the inline style text the boot script
// replays before the bundle loads.
import { accentColours, PROJECT_COLOURS, type Mode } from "./palettes";
import { computeColors, resolvePaletteMode, type ThemeColors } from "./compute";
import { cvdAttr, type Appearance } from "./appearance";

/** The mode the settings ask for, given the system preference. */
export function wantedMode(settings: Appearance, systemDark: boolean): Mode {
  if (settings.theme === "system") return systemDark ? "dark" : "light";
  return settings.theme;
}

/** The computed colours for these settings and system preference. */
export function colorsFor(settings: Appearance, systemDark: boolean): ThemeColors {
  const mode = resolvePaletteMode(settings.palette, wantedMode(settings, systemDark));
  const accent = accentColours(settings.accent, mode);
  return computeColors(settings.palette, mode, settings.cvd, accent.colour, accent.soft, settings.reduceGlare);
}

/** Custom property name → value, in the order the style text lists them. */
export function customProperties(c: ThemeColors): [string, string][] {
  const props: [string, string][] = [
    ["--color-bg", c.bg],
    ["--color-panel", c.panel],
    ["--color-card", c.card],
    ["--color-raised", c.raised],
    ["--color-hover", c.hover],
    ["--color-line", c.line],
    ["--color-line-strong", c.lineStrong],
    ["--color-ink", c.ink],
    ["--color-muted", c.muted],
    ["--color-faint", c.faint],
    ["--color-accent", c.accent],
    ["--color-accent-soft", c.accentSoft],
    ["--color-on-accent", c.onAccent],
    ["--color-danger", c.danger],
    ["--color-success", c.success],
    ["--color-p1", c.p1],
    ["--color-p2", c.p2],
    ["--color-p3", c.p3],
    ["--color-scrim", c.scrim],
    ["--shadow-card", c.shadowCard],
    ["--shadow-popover", c.shadowPopover],
    ["--shadow-dialog", c.shadowDialog],
  ];
  for (const pc of PROJECT_COLOURS) props.push([`--color-cat-${pc.key}`, c.cat[pc.key]]);
  c.series.forEach((s, i) => props.push([`--color-series-${i + 1}`, s]));
  return props;
}

export interface RootData {
  theme: string;
  palette: string;
  mode: Mode;
  cvd: "off" | "rg" | "by";
  leading: "normal" | "relaxed";
}

export interface Paint {
  colors: ThemeColors;
  style: string;
  data: RootData;
  /** Root font size as a percentage, or null at scale 1. */
  fontSize: string | null;
}

export function fontSizeOf(scale: number): string | null {
  return scale === 1 ? null : `${Math.round(scale * 100)}%`;
}

export function paintFrom(settings: Appearance, colors: ThemeColors): Paint {
  const fontSize = fontSizeOf(settings.fontScale);
  const entries = customProperties(colors).map(([k, v]) => `${k}:${v}`);
  entries.push(`color-scheme:${colors.mode}`, "background-color:var(--color-bg)");
  if (fontSize) entries.push(`font-size:${fontSize}`);
  return {
    colors,
    style: entries.join(";"),
    data: {
      theme: settings.theme,
      palette: colors.palette,
      mode: colors.mode,
      cvd: cvdAttr(settings.cvd),
      leading: settings.lineSpacing,
    },
    fontSize,
  };
}

export function paintFor(settings: Appearance, systemDark: boolean): Paint {
  return paintFrom(settings, colorsFor(settings, systemDark));
}

export interface PaintHalf {
  style: string;
  data: RootData;
}

export interface BootPaint {
  theme: Appearance["theme"];
  light: PaintHalf;
  dark: PaintHalf;
}

/** The cache the boot script paints from: one half per system preference. */
export function bootPaint(settings: Appearance): BootPaint {
  const half = (systemDark: boolean): PaintHalf => {
    const p = paintFor(settings, systemDark);
    return { style: p.style, data: p.data };
  };
  return { theme: settings.theme, light: half(false), dark: half(true) };
}
