// What features give the palette, and the main page and the "Create" items
// put together from it. The app lists the providers; the palette's own
// items are the frame's (new task and note, the theme, shortcuts, feedback,
// sync), the pages' commands and "Go to".
import type { RecordEngine } from "../../../core/data/engine";
import type { PaletteContext } from "./context";
import { frameActionsAfter, frameActionsBefore, goToItems } from "./frameItems";
import { pageCommandItems } from "./pageCommands";
import type { PaletteItem } from "./ranking";

export interface PaletteItemSource {
  /** Whether the id the palette is opened on is this provider's subject; asked once, at opening. */
  takesSubject?(engine: RecordEngine, id: string): boolean;
  /** Items of the main page for the query; in command mode (">") only commands count. */
  items?(context: PaletteContext, query: string, command: boolean): readonly PaletteItem[];
  /** Headings that name a section otherwise than its name (the subject's title, say). */
  headings?(context: PaletteContext): Readonly<Record<string, string>>;
  /** "Create" items for the typed text. */
  create?(context: PaletteContext, text: string): readonly PaletteItem[];
}

export interface MainItems {
  readonly items: PaletteItem[];
  readonly headings: Readonly<Record<string, string>>;
}

/**
 * Every main-page item for the query: the frame's first actions, then the
 * providers' items in their order, the frame's other actions, the pages'
 * commands and "Go to". Sections rank apart, so only the order within one
 * (the actions) follows from this.
 */
export function mainItems(context: PaletteContext, query: string, command: boolean, sources: readonly PaletteItemSource[]): MainItems {
  const items: PaletteItem[] = [...frameActionsBefore(context, command ? "" : query)];
  let headings: Record<string, string> = {};
  for (const source of sources) {
    if (source.items) items.push(...source.items(context, query, command));
    if (source.headings) headings = { ...headings, ...source.headings(context) };
  }
  items.push(...frameActionsAfter(context));
  items.push(...pageCommandItems());
  items.push(...goToItems(context));
  return { items, headings };
}

/** The providers' "Create" items in their order; one that leads goes first. */
export function createItems(context: PaletteContext, text: string, sources: readonly PaletteItemSource[]): PaletteItem[] {
  const made = sources.flatMap((source) => source.create?.(context, text) ?? []);
  return [...made.filter((item) => item.lead), ...made.filter((item) => !item.lead)];
}

/** Whether any provider takes the id as its subject. */
export function takenSubject(engine: RecordEngine, id: string | null, sources: readonly PaletteItemSource[]): string | null {
  return id !== null && sources.some((source) => source.takesSubject?.(engine, id)) ? id : null;
}
