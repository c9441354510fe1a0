// Draws the brand image files from the product mark: `npm run brand` after
// changing the mark or its colours. Chromium renders each drawing at its size;
// the results are committed, so builds need neither this script nor Chromium.
//
//   public/brand/       the images the web and stores use
//   ../desktop/config/icons/  the desktop bundle's icons (PNG, ICNS, ICO)
import { mkdirSync, writeFileSync } from "node:fs";
import { resolve } from "node:path";
import { chromium } from "playwright-core";
import { CHROMIUM } from "../browser-tests/chromium";
import { LOGO_COLOURS, paletteOf, type Mode } from "../src/lib/theme/palettes";
import { MARK_HILL, MARK_RADIUS, MARK_SIZE, MARK_SKYLINE, MARK_SUN, WORDMARK } from "../src/ui/logoShape";
import { icns, ico } from "./brand/iconFiles";

const BRAND = resolve(import.meta.dirname, "../public/brand");
const DESKTOP_ICONS = resolve(import.meta.dirname, "../../desktop/config/icons");
const FONT = `system-ui, -apple-system, 'Segoe UI', Roboto, 'Helvetica Neue', 'Noto Sans', 'Liberation Sans', Arial, sans-serif`;
const calm = (mode: Mode) => paletteOf("calm").modes[mode]!;

type Fill = { base: string; mid: string; sun: string };

/** The mark's layers in mark units; `square` fills the whole square instead of the rounded tile. */
function markLayers(fill: Fill, square = false): string {
  const radius = square ? "" : ` rx="${MARK_RADIUS}"`;
  return (
    `<rect width="${MARK_SIZE}" height="${MARK_SIZE}"${radius} fill="${fill.base}"/>` +
    `<circle cx="${MARK_SUN.cx}" cy="${MARK_SUN.cy}" r="${MARK_SUN.r}" fill="${fill.sun}"/>` +
    `<path d="${MARK_HILL}" fill="${fill.mid}"/>`
  );
}

/** One colour: the tile with the sun and the hill's skyline cut out of it. */
function monoLayers(colour: string): string {
  return (
    `<mask id="cut"><rect width="${MARK_SIZE}" height="${MARK_SIZE}" fill="#fff"/>` +
    `<circle cx="${MARK_SUN.cx}" cy="${MARK_SUN.cy}" r="${MARK_SUN.r}" fill="#000"/>` +
    `<path d="${MARK_SKYLINE}" fill="none" stroke="#000" stroke-width="1.6"/></mask>` +
    `<rect width="${MARK_SIZE}" height="${MARK_SIZE}" rx="${MARK_RADIUS}" fill="${colour}" mask="url(#cut)"/>`
  );
}

const svg = (width: number, height: number, viewBox: string, body: string): string =>
  `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="${viewBox}">${body}</svg>\n`;

const markSvg = (size: number, layers: string): string => svg(size, size, `0 0 ${MARK_SIZE} ${MARK_SIZE}`, layers);

/** The mark on a transparent square, inset by `margin` of the size on each side. */
function insetMarkSvg(size: number, margin: number, fill: Fill): string {
  const inner = MARK_SIZE / (1 - 2 * margin);
  const offset = (inner - MARK_SIZE) / 2;
  return svg(size, size, `${-offset} ${-offset} ${inner} ${inner}`, markLayers(fill));
}

function wordmarkSvg(height: number, mode: Mode): string {
  const w = WORDMARK;
  const width = Math.round((height * w.width) / w.height);
  const text =
    `<text x="${w.textX}" y="${w.textY}" fill="${calm(mode).ink}" font-family="${FONT}" font-size="${w.fontSize}" ` +
    `font-weight="${w.fontWeight}" letter-spacing="${w.letterSpacing}" textLength="${w.textLength}" lengthAdjust="spacingAndGlyphs">Hollyvane</text>`;
  return svg(width, height, `0 0 ${w.width} ${w.height}`, markLayers(LOGO_COLOURS[mode]) + text);
}

/** The link preview: the wordmark and the product's one line, on the light background. */
function previewSvg(): string {
  const w = WORDMARK;
  const scale = 5;
  const x = (1200 - w.width * scale) / 2;
  const surfaces = calm("light");
  return svg(
    1200,
    630,
    "0 0 1200 630",
    `<rect width="1200" height="630" fill="${surfaces.bg}"/>` +
      `<g transform="translate(${x} 200) scale(${scale})">${markLayers(LOGO_COLOURS.light)}` +
      `<text x="${w.textX}" y="${w.textY}" fill="${surfaces.ink}" font-family="${FONT}" font-size="${w.fontSize}" font-weight="${w.fontWeight}" ` +
      `letter-spacing="${w.letterSpacing}" textLength="${w.textLength}" lengthAdjust="spacingAndGlyphs">Hollyvane</text></g>` +
      `<text x="600" y="440" text-anchor="middle" fill="${surfaces.muted}" font-family="${FONT}" font-size="40">Notes, tasks and calendar, in one calm place.</text>`,
  );
}

interface Drawing {
  name: string;
  svg: string;
  /** Also written as an SVG file beside the PNG. */
  keepSvg?: boolean;
}

const light = LOGO_COLOURS.light;
const WEB: Drawing[] = [
  { name: "preview-1200x630", svg: previewSvg() },
  { name: "consent-logo-120", svg: markSvg(120, markLayers(light, true)) },
  { name: "app-icon-1024", svg: markSvg(1024, markLayers(light, true)) },
  // The tile at 824 of 1024 px, as desktop app icons are drawn.
  { name: "app-icon-1024-margin", svg: insetMarkSvg(1024, 100 / 1024, light) },
  { name: "logo", svg: markSvg(512, markLayers(light)), keepSvg: true },
  { name: "logo-dark", svg: markSvg(512, markLayers(LOGO_COLOURS.dark)), keepSvg: true },
  { name: "logo-mono", svg: markSvg(512, monoLayers("#000000")), keepSvg: true },
  { name: "wordmark-light", svg: wordmarkSvg(128, "light"), keepSvg: true },
  { name: "wordmark-dark", svg: wordmarkSvg(128, "dark"), keepSvg: true },
];

const tile = (size: number) => markSvg(size, markLayers(light));
const withMargin = (size: number) => insetMarkSvg(size, 100 / 1024, light);

async function main(): Promise<void> {
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ["--no-sandbox", "--disable-gpu"] });
  const page = await browser.newPage();
  const render = async (drawing: string): Promise<Buffer> => {
    const width = Number(/width="(\d+)"/.exec(drawing)![1]);
    const height = Number(/height="(\d+)"/.exec(drawing)![1]);
    await page.setViewportSize({ width, height });
    await page.setContent(`<!doctype html><html><body style="margin:0;background:transparent">${drawing}</body></html>`);
    await page.evaluate(() => document.fonts.ready);
    return page.screenshot({ omitBackground: true, clip: { x: 0, y: 0, width, height } });
  };
  try {
    mkdirSync(BRAND, { recursive: true });
    for (const d of WEB) {
      writeFileSync(resolve(BRAND, `${d.name}.png`), await render(d.svg));
      if (d.keepSvg) writeFileSync(resolve(BRAND, `${d.name}.svg`), d.svg);
    }
    const pngs = async (sizes: readonly number[], draw: (size: number) => string) => {
      const out = [];
      for (const size of sizes) out.push({ size, png: await render(draw(size)) });
      return out;
    };
    writeFileSync(resolve(DESKTOP_ICONS, "32x32.png"), await render(tile(32)));
    writeFileSync(resolve(DESKTOP_ICONS, "128x128.png"), await render(tile(128)));
    writeFileSync(resolve(DESKTOP_ICONS, "128x128@2x.png"), await render(tile(256)));
    writeFileSync(resolve(DESKTOP_ICONS, "icon.ico"), ico(await pngs([16, 24, 32, 48, 64, 128, 256], tile)));
    // macOS draws its icons with a margin around the tile.
    writeFileSync(resolve(DESKTOP_ICONS, "icon.icns"), icns(await pngs([16, 32, 64, 128, 256, 512, 1024], withMargin)));
  } finally {
    await browser.close();
  }
}

await main();
