// Focus: ADHD mode's timer. Sessions settled across devices, the floating
// timer, What next and the focus page.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders. The page loads on first use.
export { register as registerFocus } from "./register";
export { FocusHost, type FocusHostProps } from "./components/FocusHost";
export { openWhatNext } from "./components/focusStore";
export { justFiveMinutes } from "./model/actions";
export { taskWork } from "./model/taskWork";
export { NotifyRow } from "./components/NotifyRow";
export const loadFocusPage = () => import("./pages/FocusPage");
export { whatNextSuggestions, type Suggestion } from "./components/useRanking";
