// The fixed colour data of the theme: palettes, accents, semantic bases,
// project colours and chart series.

export type Mode = "light" | "dark";

export interface Surfaces {
  bg: string;
  panel: string;
  card: string;
  raised: string;
  line: string;
  lineStrong: string;
  ink: string;
  muted: string;
  faint: string;
}

export const SURFACE_KEYS = [
  "bg",
  "panel",
  "card",
  "raised",
  "line",
  "lineStrong",
  "ink",
  "muted",
  "faint",
] as const satisfies readonly (keyof Surfaces)[];

export type PaletteKey = "calm" | "paper" | "sepia" | "dusk" | "midnight" | "frost" | "contrast";

export interface Palette {
  key: PaletteKey;
  name: string;
  blurb: string;
  high?: boolean;
  /** Surface sets in the palette's own order; the first is used when the wanted mode is missing. */
  modes: Partial<Record<Mode, Surfaces>>;
}

function s(row: string): Surfaces {
  const v = row.trim().split(/\s+/);
  const [bg, panel, card, raised, line, lineStrong, ink, muted, faint] = v as [
    string,
    string,
    string,
    string,
    string,
    string,
    string,
    string,
    string,
  ];
  return { bg, panel, card, raised, line, lineStrong, ink, muted, faint };
}

export const PALETTES: readonly Palette[] = [
  {
    key: "calm",
    name: "Calm",
    blurb: "Warm stone greys. The default.",
    modes: {
      light: s("#faf9f7 #f3f1ed #ffffff #ffffff #e7e3dc #d8d2c8 #2b2925 #6f695f #a8a196"),
      dark: s("#1b1a18 #21201d #282623 #2e2c28 #36332f #45423c #ece8e1 #a29b8f #6f695f"),
    },
  },
  {
    key: "paper",
    name: "Paper",
    blurb: "Softer contrast, warm paper, no pure white. Easy for long reading.",
    modes: {
      light: s("#f3efe7 #ebe6dc #f8f5ef #faf7f2 #ddd6ca #cbc3b5 #38332c #6a6256 #a1988a"),
      dark: s("#252320 #2a2825 #302d29 #36332e #403c36 #504b44 #e0d9ce #a59d90 #736b60"),
    },
  },
  {
    key: "sepia",
    name: "Sepia",
    blurb: "Cream and brown reading tones, low glare.",
    modes: {
      light: s("#f2e8d5 #eadfc9 #f7efe0 #f9f3e7 #dccfb6 #c8b89c #45362a #6c5843 #a28f77"),
      dark: s("#211a13 #271f17 #2e251c #352b21 #41362a #534535 #e6d7bf #ad9a7f #776651"),
    },
  },
  {
    key: "dusk",
    name: "Dusk",
    blurb: "Dim and low-brightness. Gentler contrast for evenings.",
    modes: {
      light: s("#e3e1dc #dbd8d2 #e9e7e2 #eeece8 #cdc9c1 #bbb6ac #34322e #5c5850 #8d877d"),
      dark: s("#2a2a30 #2f2f36 #35353c #3b3b43 #45454e #55555f #c9c8cf #9c9ba6 #6c6b75"),
    },
  },
  {
    key: "midnight",
    name: "Midnight",
    blurb: "True black for OLED screens, with dimmed text that doesn’t glow.",
    modes: {
      dark: s("#000000 #0b0b0b #131313 #1b1b1b #262626 #363636 #cbc6be #928c83 #5d5953"),
    },
  },
  {
    key: "frost",
    name: "Frost",
    blurb: "Cool blue-greys, calm and crisp.",
    modes: {
      light: s("#eef1f5 #e5e9ef #f9fafc #ffffff #d7dde6 #c1c9d5 #2e3440 #4f596b #8a93a3"),
      dark: s("#232831 #282d37 #2e3440 #353b47 #3f4654 #4f5766 #e3e7ee #a9b2c1 #717a8a"),
    },
  },
  {
    key: "contrast",
    name: "High contrast",
    blurb: "Strongest text, borders and focus rings.",
    high: true,
    modes: {
      light: s("#ffffff #f2f2f2 #ffffff #ffffff #8c8c8c #595959 #000000 #333333 #595959"),
      dark: s("#000000 #0e0e0e #141414 #1c1c1c #767676 #a6a6a6 #ffffff #d4d4d4 #a6a6a6"),
    },
  },
];

export const PALETTE_KEYS = PALETTES.map((p) => p.key);

export function paletteOf(key: unknown): Palette {
  return PALETTES.find((p) => p.key === key) ?? PALETTES[0]!;
}

/** The modes a palette offers, in its order. */
export function paletteModes(palette: Palette): Mode[] {
  return (Object.keys(palette.modes) as Mode[]).filter((m) => palette.modes[m]);
}

/** "Light and dark", "Dark only" or "Light only". */
export function paletteModesLabel(palette: Palette): string {
  const modes = paletteModes(palette);
  if (modes.length > 1) return "Light and dark";
  return modes[0] === "dark" ? "Dark only" : "Light only";
}

export type AccentKey = "bronze" | "blue" | "teal" | "purple" | "plum" | "slate";

export interface Accent {
  key: AccentKey;
  name: string;
  light: string;
  lightSoft: string;
  dark: string;
  darkSoft: string;
}

export const ACCENTS: readonly Accent[] = [
  { key: "bronze", name: "Bronze", light: "#806240", lightSoft: "#efe6d8", dark: "#d2ad7c", darkSoft: "#3a3127" },
  { key: "blue", name: "Blue", light: "#2f62b8", lightSoft: "#e1eaf8", dark: "#8db4f2", darkSoft: "#26324a" },
  { key: "teal", name: "Teal", light: "#0f6e78", lightSoft: "#dcefef", dark: "#7fcfd4", darkSoft: "#223a3c" },
  { key: "purple", name: "Purple", light: "#7445b8", lightSoft: "#ece3f8", dark: "#c3a2f0", darkSoft: "#352a48" },
  { key: "plum", name: "Plum", light: "#8a3f86", lightSoft: "#f3e3f1", dark: "#e0a6dc", darkSoft: "#3f2a3e" },
  { key: "slate", name: "Slate", light: "#4c5a6b", lightSoft: "#e4e8ed", dark: "#aab7c8", darkSoft: "#2e353e" },
];

export const ACCENT_KEYS = ACCENTS.map((a) => a.key);

export function accentOf(key: unknown): Accent {
  return ACCENTS.find((a) => a.key === key) ?? ACCENTS[0]!;
}

/** The accent's colour and soft colour for a mode. */
export function accentColours(key: unknown, mode: Mode): { colour: string; soft: string } {
  const a = accentOf(key);
  return mode === "dark" ? { colour: a.dark, soft: a.darkSoft } : { colour: a.light, soft: a.lightSoft };
}

export interface Semantics {
  danger: string;
  success: string;
  p1: string;
  p2: string;
  p3: string;
}

export const SEMANTICS: Record<"red-green" | "standard" | "blue-yellow", Record<Mode, Semantics>> = {
  "red-green": {
    light: { danger: "#69072e", success: "#0b7790", p1: "#9b2c3c", p2: "#c06a00", p3: "#2563d6" },
    dark: { danger: "#c96fa4", success: "#56c6d4", p1: "#c96fa4", p2: "#b47a14", p3: "#7aa7ff" },
  },
  standard: {
    light: { danger: "#b4483c", success: "#297a49", p1: "#c53b31", p2: "#c46a00", p3: "#1f66d1" },
    dark: { danger: "#e57368", success: "#6cc38c", p1: "#ff7066", p2: "#ff9a14", p3: "#5297ff" },
  },
  "blue-yellow": {
    light: { danger: "#b3262d", success: "#1f7a4a", p1: "#b3262d", p2: "#a8761a", p3: "#5b4fd0" },
    dark: { danger: "#f07070", success: "#5fc38c", p1: "#f07070", p2: "#ecdc94", p3: "#a59cff" },
  },
};

export type ProjectColourKey =
  | "blue"
  | "orange"
  | "teal"
  | "rose"
  | "gold"
  | "purple"
  | "vermillion"
  | "sky"
  | "bronze"
  | "slate";

export interface ProjectColour {
  key: ProjectColourKey;
  name: string;
  light: string;
  dark: string;
}

/** The ten project colours; their order is part of what users see and store. */
export const PROJECT_COLOURS: readonly ProjectColour[] = [
  { key: "blue", name: "Blue", light: "#27649f", dark: "#6f9be8" },
  { key: "orange", name: "Orange", light: "#cc6a12", dark: "#f0a050" },
  { key: "teal", name: "Teal", light: "#12857a", dark: "#7cbfb5" },
  { key: "rose", name: "Rose", light: "#a13064", dark: "#bc809a" },
  { key: "gold", name: "Gold", light: "#806a3e", dark: "#c6ac7c" },
  { key: "purple", name: "Purple", light: "#8e4fbf", dark: "#998dc6" },
  { key: "vermillion", name: "Vermillion", light: "#c2452d", dark: "#c6756b" },
  { key: "sky", name: "Sky", light: "#1f86b8", dark: "#5cc0ea" },
  { key: "bronze", name: "Bronze", light: "#854b18", dark: "#cc8a4e" },
  { key: "slate", name: "Slate", light: "#505a64", dark: "#8fa4ba" },
];

/** Colours earlier releases stored for projects, by their current key. */
export const OLDER_PROJECT_COLOURS: Readonly<Record<string, ProjectColourKey>> = {
  "#8a6a43": "bronze",
  "#d1453b": "vermillion",
  "#eb8909": "orange",
  "#2f9e5b": "teal",
  "#246fe0": "blue",
  "#8f4cd6": "purple",
  "#d1458f": "rose",
  "#6b7280": "slate",
};

export const SERIES: Record<Mode, readonly string[]> = {
  light: ["#2a78d6", "#d95926", "#0f8a6c", "#b27600", "#c94f86", "#008300", "#4a3aa7", "#d63c3b"],
  dark: ["#3987e5", "#d95926", "#199e70", "#c98500", "#d55181", "#008300", "#9085e9", "#e66767"],
};

/** The logo's three colours: the tile, the hill and the sun, per mode. */
export const LOGO_COLOURS: Readonly<Record<Mode, { base: string; mid: string; sun: string }>> = {
  light: { base: "#4f463f", mid: "#7a6d61", sun: "#df9628" },
  dark: { base: "#efe8de", mid: "#d3c8ba", sun: "#f4b84c" },
};
