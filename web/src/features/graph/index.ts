// The graph of notes and tasks and their links, and its palette commands.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders. The page loads on first use.
export const loadGraphPage = () => import("./pages/GraphPage");
export { graphPalette } from "./components/palette";
