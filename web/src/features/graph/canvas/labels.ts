// Label placement: forced labels first, then preferred ones, then the rest
// by rank, each kept only where it overlaps nothing already placed.
export interface LabelCandidate {
  node: number;
  /** Screen centre and radius. */
  sx: number;
  sy: number;
  sr: number;
  width: number;
  rank: number;
  /** Width of the node's badge, which a label to the right of the node steps past. */
  badge?: number;
}

export interface PlacedLabel {
  node: number;
  /** The label's centre, or its left edge when it stands to the right of the node. */
  x: number;
  y: number;
  width: number;
}

export type LabelModeNow = "auto" | "hover" | "always";

export function labelCap(quality: number, phone: boolean): number {
  return quality >= 1 ? 40 : phone ? 60 : 150;
}

/** A folder region's title: at most 28 characters. */
export function regionTitle(label: string): string {
  const s = label.replace(/\s+/g, " ").trim();
  return s.length > 28 ? `${s.slice(0, 27)}…` : s;
}

export interface Box {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

export function labelText(label: string): string {
  const s = label.replace(/\s+/g, " ").trim();
  return s.length > 32 ? `${s.slice(0, 31)}…` : s;
}

/** Text widths per font, measured once; the whole cache is cleared once it holds more than 20,000. */
export class TextWidths {
  private readonly byFont = new Map<string, Map<string, number>>();
  private size = 0;

  constructor(private readonly limit = 20_000) {}

  get count(): number {
    return this.size;
  }

  width(font: string, text: string, measure: (text: string) => number): number {
    let texts = this.byFont.get(font);
    const known = texts?.get(text);
    if (known !== undefined) return known;
    if (this.size >= this.limit) {
      this.byFont.clear();
      this.size = 0;
      texts = undefined;
    }
    if (!texts) this.byFont.set(font, (texts = new Map()));
    const w = measure(text);
    texts.set(text, w);
    this.size++;
    return w;
  }
}

const H = 15;
const CELL = 64;

export interface PlaceInput {
  candidates: LabelCandidate[];
  forced: number[];
  preferred: number[];
  treeNear: number[];
  mode: LabelModeNow;
  cap: number;
  width: number;
  height: number;
  /** Below the node (centred), or to its right (left-to-right trees). */
  side?: "below" | "right";
  /** Boxes no label may overlap (region titles). */
  blocked?: readonly Box[];
}

export function placeLabels(input: PlaceInput): PlacedLabel[] {
  const byNode = new Map(input.candidates.map((c) => [c.node, c]));
  const grid = new Map<number, { x0: number; y0: number; x1: number; y1: number }[]>();
  const placed: PlacedLabel[] = [];
  const done = new Set<number>();
  const boxOf = (c: LabelCandidate): Box => {
    if (input.side === "right") {
      const x0 = c.sx + c.sr + 5 + (c.badge ?? 0);
      return { x0, y0: c.sy - H / 2, x1: x0 + c.width, y1: c.sy + H / 2 };
    }
    return { x0: c.sx - c.width / 2, y0: c.sy + c.sr + 3, x1: c.sx + c.width / 2, y1: c.sy + c.sr + 3 + H };
  };
  const cells = (b: { x0: number; y0: number; x1: number; y1: number }, f: (k: number) => boolean): boolean => {
    for (let gx = Math.floor(b.x0 / CELL); gx <= Math.floor(b.x1 / CELL); gx++)
      for (let gy = Math.floor(b.y0 / CELL); gy <= Math.floor(b.y1 / CELL); gy++) if (f(gx * 100003 + gy)) return true;
    return false;
  };
  const onScreen = (c: LabelCandidate): boolean => c.sx > -400 && c.sx < input.width + 400 && c.sy > -40 && c.sy < input.height + 40;
  const tryPlace = (node: number, sx: number, sy: number, force: boolean): boolean => {
    const c = byNode.get(node);
    if (!c || done.has(node)) return false;
    if (!force && !onScreen(c)) return false;
    const b = boxOf(c);
    const padded = { x0: b.x0 - sx, y0: b.y0 - sy, x1: b.x1 + sx, y1: b.y1 + sy };
    if (!force) {
      const hit = cells(padded, (k) => (grid.get(k) ?? []).some((o) => o.x0 < padded.x1 && o.x1 > padded.x0 && o.y0 < padded.y1 && o.y1 > padded.y0));
      if (hit) return false;
    }
    cells(b, (k) => {
      const list = grid.get(k) ?? [];
      list.push(b);
      grid.set(k, list);
      return false;
    });
    done.add(node);
    placed.push({ node, x: input.side === "right" ? b.x0 : c.sx, y: b.y0, width: c.width });
    return true;
  };
  for (const b of input.blocked ?? [])
    cells(b, (k) => {
      const list = grid.get(k) ?? [];
      list.push(b);
      grid.set(k, list);
      return false;
    });
  for (const n of input.forced) tryPlace(n, 0, 0, true);
  let budget = input.cap;
  for (const n of input.preferred) if (budget > 0 && tryPlace(n, 3, 3, false)) budget--;
  if (input.mode === "hover") return placed;
  let tries = 2 * input.cap;
  for (const n of input.treeNear) {
    if (budget <= 0 || tries-- <= 0) break;
    if (tryPlace(n, 14, 5, false)) budget--;
  }
  tries = 6 * input.cap;
  const rest = [...input.candidates].sort((a, b) => b.rank - a.rank);
  for (const c of rest) {
    if (budget <= 0 || tries <= 0) break;
    if (done.has(c.node)) continue;
    if (input.mode === "auto" && c.sr < 6) continue;
    tries--;
    if (tryPlace(c.node, 14, 5, false)) budget--;
  }
  return placed;
}
