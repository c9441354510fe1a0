// Commands a page offers the palette while it is shown (the notes
// workspace's panes, say). The page registers a function that lists them;
// the palette asks it each time it draws.
import { createStore } from "../../../lib/store";
import type { PaletteItem } from "./ranking";

export type PageCommands = () => readonly PaletteItem[];

const registered = createStore<readonly PageCommands[]>([]);

/** Offers the page's commands until the returned removal runs. */
export function registerPageCommands(list: PageCommands): () => void {
  registered.update((all) => [...all, list]);
  return () => registered.update((all) => all.filter((l) => l !== list));
}

/** Every registered page's commands, as they are now. */
export function pageCommandItems(): PaletteItem[] {
  return registered.get().flatMap((list) => list());
}
