// Home: the start page with the day at a glance.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders. The page loads on first use.
export * from "./model/layout";
export const loadHomePage = () => import("./pages/HomePage");
