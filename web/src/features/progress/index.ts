// Progress: the game of streaks, points and levels.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders. The page loads on first use.
export const loadProgressPage = () => import("./pages/ProgressPage");
