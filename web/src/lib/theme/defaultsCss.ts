// The style sheet of the default appearance's colours, light and dark. `npm
// run palette` writes it to ui/styles/palette.css from the palette module, so
// the colours are written in one place and the first frame is right before
// any script runs (or before the boot script has a cache to paint from).
import { APPEARANCE_DEFAULTS } from "./appearance";
import { colorsFor, customProperties } from "./paint";
import { LOGO_COLOURS } from "./palettes";

const HEADER = `/* Generated from src/lib/theme by \`npm run palette\`: do not edit.
   The default appearance's colours, so the first frame is right before any
   script runs; the app then writes the chosen appearance on the root. Dark
   applies once the root says so (data-mode), and before that when the
   system prefers dark and the setting is not light. */`;

function declarations(dark: boolean, indent: string): string {
  const colors = colorsFor(APPEARANCE_DEFAULTS, dark);
  const logo = LOGO_COLOURS[colors.mode];
  const lines: [string, string][] = [
    ["color-scheme", colors.mode],
    ...customProperties(colors),
    ["--logo-base", logo.base],
    ["--logo-mid", logo.mid],
    ["--logo-sun", logo.sun],
  ];
  return lines.map(([name, value]) => `${indent}${name}: ${value};`).join("\n");
}

/** The text of ui/styles/palette.css. */
export function defaultColoursCss(): string {
  return `${[
    HEADER,
    `:root {\n${declarations(false, "  ")}\n}`,
    `:root[data-mode="dark"] {\n${declarations(true, "  ")}\n}`,
    `@media (prefers-color-scheme: dark) {\n  :root:not([data-mode]):not([data-theme="light"]) {\n${declarations(true, "    ")}\n  }\n}`,
  ].join("\n\n")}\n`;
}
