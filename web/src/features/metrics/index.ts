// Metrics: charts of work done and time spent.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders. The page loads on first use.
export const loadMetricsPage = () => import("./pages/MetricsPage");
export { sizeTimes, DEFAULT_MINUTES_PER_POINT, SIZE_LETTERS, type SizeTimes, type SizeLetter } from "./model/sizes";
