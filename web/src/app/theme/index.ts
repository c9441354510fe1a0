// The appearance as the app applies it: the `general` settings group, and
// applying it to the document, the desktop window and the date texts. The
// colour maths it builds on is in lib/theme.
export * from "../../lib/theme";
export * from "./general";
export * from "./apply";
export * from "../../lib/dates/format";
export { setWindowBackground } from "./windowBackground";
