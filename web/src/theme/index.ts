// The appearance: colour maths, palettes, the `general` settings group, and
// applying them to the document.
export * from "./colour";
export * from "./palettes";
export * from "./compute";
export * from "./general";
export * from "./paint";
export * from "./apply";
export * from "./format";
export * from "./projectColours";
export { setWindowBackground } from "./windowBackground";
