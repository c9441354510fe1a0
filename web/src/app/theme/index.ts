// The appearance: colour maths, palettes, the `general` settings group, and
// applying them to the document.
export * from "../../lib/theme/colour";
export * from "../../lib/theme/palettes";
export * from "../../lib/theme/compute";
export * from "./general";
export * from "../../lib/theme/paint";
export * from "./apply";
export * from "../../lib/dates/format";
export * from "../../lib/theme/projectColours";
export { setWindowBackground } from "./windowBackground";
