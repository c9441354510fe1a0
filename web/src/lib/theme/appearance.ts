// The appearance settings the colour maths and the paint read: theme,
// palette, accent, glare, spacing, colour vision and text size. The app's
// `general` settings group stores them together with its other settings.
import type { ColourVision } from "./colour";
import type { AccentKey, PaletteKey } from "./palettes";

export type ThemeSetting = "system" | "light" | "dark";
export type LineSpacing = "normal" | "relaxed";

export interface Appearance {
  theme: ThemeSetting;
  palette: PaletteKey;
  reduceGlare: boolean;
  lineSpacing: LineSpacing;
  accent: AccentKey;
  cvd: ColourVision;
  fontScale: number;
}

export const APPEARANCE_DEFAULTS: Appearance = {
  theme: "system",
  palette: "calm",
  reduceGlare: false,
  lineSpacing: "normal",
  accent: "bronze",
  cvd: "red-green",
  fontScale: 1,
};

export const CVD_OPTIONS: readonly { value: ColourVision; label: string; attr: "off" | "rg" | "by" }[] = [
  { value: "standard", label: "Standard", attr: "off" },
  { value: "red-green", label: "Red-green friendly", attr: "rg" },
  { value: "blue-yellow", label: "Blue-yellow friendly", attr: "by" },
];

export function cvdAttr(cvd: ColourVision): "off" | "rg" | "by" {
  return cvd === "standard" ? "off" : cvd === "blue-yellow" ? "by" : "rg";
}
