// Hints: the one-time strips on pages and their dismissals, kept in the
// synced onboarding record. Pages of any feature show them, so this sits
// low on the ladder and imports no other feature.
// This index is the feature's only public door.
export { dismissedHints, dismissHint } from "./model/hints";
export { PageHint, useHint } from "./components/PageHint";
