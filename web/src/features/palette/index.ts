// Palette: the command palette and its ranking. Features provide its items
// and steps (PaletteProvider); the app lists the providers, so the palette
// imports no feature.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders.
export { CommandPalette, type CommandPaletteProps, type PalettePageName } from "./components/CommandPalette";
export type { PaletteProvider, PaletteStep } from "./components/providers";
export type { AppearanceState, PaletteContext, PalettePorts } from "./model/context";
export { mainItems, createItems, type MainItems, type PaletteItemSource } from "./model/providers";
export { keptItems } from "./model/frameItems";
export { scoreText, scoreSubsequence, scoreTypos, editDistance, prepareQuery, scoreLowered, scoreTyposPrepared, typoWordsOf, charMaskOf, typosPossible, typosReachFurther } from "./model/scoring";
export { visitMatches } from "./model/narrowing";
export { registerPageCommands, type PageCommands } from "./model/pageCommands";
export { LIMITS_QUERY, type PaletteItem } from "./model/ranking";
export { readPaletteRecents } from "./model/recents";
