// The palette's own items for the main page: the frame's actions (a new
// task or note, the theme, shortcuts, feedback, sync) and "Go to". What the
// palette can do outside the records comes in through the frame's ports.
import { shortcutHint } from "../../../lib/keymap";
import { PALETTES, paletteModes, paletteOf } from "../../../lib/theme/palettes";
import type { PaletteContext } from "./context";
import { navigationEntries, navigationKeys } from "./navigation";
import type { PaletteItem } from "./ranking";

const GO_KEYWORDS = "go to open page view";

export function frameActionsBefore(context: PaletteContext, query: string): PaletteItem[] {
  const { ports } = context;
  const items: PaletteItem[] = [
    { key: "action:new-task", section: "Actions", label: "New task", icon: "plus", keywords: "add create todo", keys: shortcutHint("new-task"), run: () => ports.newTask(query) },
  ];
  if (ports.newNote) {
    const newNote = ports.newNote;
    items.push({ key: "action:new-note", section: "Actions", label: "New note", icon: "note", keywords: "add create page", keys: shortcutHint("new-note"), run: () => newNote() });
  }
  if (ports.newNoteFromTemplate) {
    const fromTemplate = ports.newNoteFromTemplate;
    items.push({ key: "action:new-note-template", section: "Actions", label: "New note from template…", icon: "copy", keywords: "add create page template meeting journal retro planning review brief", run: () => fromTemplate() });
  }
  return items;
}

/** The frame's actions after the features' own: the theme, shortcuts, feedback and sync. */
export function frameActionsAfter(context: PaletteContext): PaletteItem[] {
  const { ports } = context;
  const items: PaletteItem[] = [];
  const look = ports.appearance;
  if (look) {
    const current = paletteOf(look.palette);
    items.push({
      key: "action:toggle-mode",
      section: "Actions",
      label: "Toggle light and dark",
      icon: "theme",
      keywords: "theme dark light mode appearance night day",
      detail: look.dark ? "Switch to light" : "Switch to dark",
      run: () => {
        if (look.dark && paletteModes(current).length === 1) look.set({ theme: "light", palette: "calm" });
        else look.set({ theme: look.dark ? "light" : "dark" });
      },
    });
    for (const p of PALETTES) {
      items.push({
        key: `action:palette:${p.key}`,
        section: "Actions",
        label: `Theme: ${p.name}`,
        icon: "theme",
        keywords: `theme palette colours appearance eyes ${p.blurb}`,
        ...(p.key === current.key ? { hint: "Current" } : {}),
        run: () => look.set({ palette: p.key }),
      });
    }
    items.push({
      key: "action:reduce-glare",
      section: "Actions",
      label: look.reduceGlare ? "Turn off reduce glare" : "Reduce glare",
      icon: "theme",
      keywords: "glare eyes comfort soft contrast bright saturation theme",
      run: () => look.set({ reduceGlare: !look.reduceGlare }),
    });
  }
  if (ports.adhd && ports.whatNext) {
    const whatNext = ports.whatNext;
    items.push({ key: "action:what-next", section: "Actions", label: "What next?", icon: "target", keywords: "suggest pick choose energy adhd focus", keys: shortcutHint("what-next"), run: () => whatNext() });
  }
  items.push({ key: "action:shortcuts", section: "Actions", label: "Keyboard shortcuts", icon: "keyboard", keywords: "keys help cheat sheet hotkeys", keys: shortcutHint("sheet"), run: () => ports.openSheet() });
  if (ports.sendFeedback) {
    const send = ports.sendFeedback;
    items.push({ key: "action:feedback", section: "Actions", label: "Send feedback…", icon: "message", keywords: "bug report idea suggestion problem contact help screenshot", run: () => send() });
  }
  if (ports.syncNow) {
    const sync = ports.syncNow;
    items.push({ key: "action:sync", section: "Actions", label: "Sync now", icon: "sync", keywords: "refresh upload server", run: () => sync() });
  }
  return items;
}

// Pages and settings change only with a few inputs: keeping their items
// lets the ranking reuse their lower-cased texts from keystroke to keystroke.
const fixedItems = new WeakMap<PaletteContext["navigate"], Map<string, PaletteItem[]>>();

/** Items built once per palette and `key`, for lists that change with little. */
export function keptItems(context: PaletteContext, key: string, build: () => PaletteItem[]): PaletteItem[] {
  let byKey = fixedItems.get(context.navigate);
  if (!byKey) fixedItems.set(context.navigate, (byKey = new Map()));
  let items = byKey.get(key);
  if (!items) byKey.set(key, (items = build()));
  return items;
}

export function goToItems(context: PaletteContext): PaletteItem[] {
  const { adhd, ownerOnWeb } = context.ports;
  return keptItems(context, `go:${adhd}:${ownerOnWeb}`, () =>
    navigationEntries(adhd, ownerOnWeb).map((entry) => {
      const keys = navigationKeys(entry);
      return { key: `page:${entry.path}`, section: "Go to", label: entry.label, icon: entry.icon, keywords: GO_KEYWORDS, ...(keys ? { keys } : {}), run: () => context.navigate(entry.path) };
    }),
  );
}
