// Home: the user's dashboard of widgets on a 12-column grid. The layout
// model (gravity, moves, pinning notes, the ADHD offer's widgets) is public;
// the app hands the note pages their pinning and ADHD mode's switch its
// offer of the game widgets from here. The page loads on
// first use.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders.
export * from "./model/layout";
export { addGameWidgetsToHome, gameWidgetsOffer } from "./model/gameOffer";
export const loadHomePage = () => import("./pages/HomePage");
