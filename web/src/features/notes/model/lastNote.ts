// The note last shown in the active pane, for the graph's default root.
import { createStore } from "../../../lib/store";

export const lastShownNote = createStore<string | null>(null);
