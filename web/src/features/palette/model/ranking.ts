// Ranks palette items into sections: scores, boosts, per-section limits and
// sections ordered by their best item.
import { prepareQuery, scoreLowered } from "./scoring";

export type PaletteSection = "Recent" | "Task" | "Actions" | "Panes" | "Go to" | "Notes" | "Tasks" | "Projects" | "Settings" | "Create" | (string & {});

export interface PaletteItem {
  readonly key: string;
  readonly section: PaletteSection;
  readonly label: string;
  readonly detail?: string;
  readonly hint?: string;
  readonly keys?: string;
  readonly icon?: string;
  readonly dot?: string;
  readonly tone?: "accent" | "danger";
  readonly keywords?: string;
  readonly score?: number;
  readonly boost?: number;
  readonly wordsOnly?: boolean;
  readonly stay?: boolean;
  /** Goes first among the "Create" items. */
  readonly lead?: boolean;
  readonly openIn?: (where: "right" | "below") => void;
  readonly run: () => void;
}

export interface RankedSection {
  readonly section: PaletteSection;
  readonly items: readonly PaletteItem[];
}

export type SectionLimits = Readonly<Record<string, number>>;

export const SECTION_ORDER: readonly PaletteSection[] = ["Recent", "Task", "Actions", "Panes", "Go to", "Notes", "Tasks", "Projects", "Settings"];
export const COMMAND_SECTIONS: ReadonlySet<string> = new Set(["Task", "Actions", "Panes", "Go to", "Settings"]);

export const LIMITS_NO_QUERY: SectionLimits = { Recent: 5, Task: Infinity, Actions: Infinity, Panes: 6, "Go to": Infinity, Notes: 5, Tasks: 0, Projects: 0, Settings: 0 };
export const LIMITS_QUERY: SectionLimits = { Recent: 0, Task: 8, Actions: 8, Panes: 8, "Go to": 6, Notes: 8, Tasks: 6, Projects: 6, Settings: 4 };

// Items built once and kept (commands, pages, settings) lower-case their texts once.
const lowered = new WeakMap<PaletteItem, { label: string; joined: string | null }>();

function loweredOf(item: PaletteItem): { label: string; joined: string | null } {
  let hit = lowered.get(item);
  if (!hit) {
    hit = { label: item.label.toLowerCase(), joined: item.keywords ? `${item.label} ${item.keywords}`.toLowerCase() : null };
    lowered.set(item, hit);
  }
  return hit;
}

/** An item's score for the query, or null when it doesn't match. */
export function itemScore(item: PaletteItem, query: string): number | null {
  if (item.score !== undefined) return item.score;
  const q = prepareQuery(query);
  if (q.normal === "") return 0;
  const texts = loweredOf(item);
  let label = scoreLowered(q, texts.label);
  if (item.wordsOnly && label !== null && label < 500) label = null;
  let words: number | null = null;
  if (texts.joined !== null) {
    const joined = scoreLowered(q, texts.joined);
    if (joined !== null && joined >= 600) words = joined - 150;
  }
  if (label === null) return words;
  if (words === null) return label;
  return Math.max(label, words);
}

export function rankItems(items: readonly PaletteItem[], query: string, order: readonly PaletteSection[], limits: SectionLimits): RankedSection[] {
  const hasQuery = query.trim() !== "";
  const groups = new Map<string, { item: PaletteItem; score: number; at: number }[]>();
  items.forEach((item, at) => {
    const base = itemScore(item, query);
    if (base === null) return;
    const score = base + (item.boost ?? 0);
    let group = groups.get(item.section);
    if (!group) groups.set(item.section, (group = []));
    group.push({ item, score, at });
  });
  const sections: { section: string; best: number; rank: number; items: PaletteItem[] }[] = [];
  for (const [section, group] of groups) {
    if (hasQuery) group.sort((a, b) => b.score - a.score || a.at - b.at);
    const limit = limits[section] ?? Infinity;
    const kept = group.slice(0, limit);
    if (kept.length === 0) continue;
    const inOrder = order.indexOf(section);
    sections.push({ section, best: group[0]!.score, rank: inOrder < 0 ? order.length : inOrder, items: kept.map((g) => g.item) });
  }
  // Sections outside the order keep their first-appearance order (stable sort).
  sections.sort((a, b) => (hasQuery ? b.best - a.best : 0) || a.rank - b.rank);
  return sections.map(({ section, items: kept }) => ({ section, items: kept }));
}
