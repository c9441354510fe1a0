// Palette: the command palette and its ranking.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders.
export { CommandPalette, type CommandPaletteProps, type PalettePorts, type PalettePageName } from "./components/CommandPalette";
export type { AppearanceState } from "./model/items";
export { scoreText, scoreSubsequence, scoreTypos, editDistance } from "./model/scoring";
export { registerPageCommands, type PageCommands } from "./model/pageCommands";
export type { PaletteItem } from "./model/ranking";
export { readPaletteRecents } from "./model/recents";
