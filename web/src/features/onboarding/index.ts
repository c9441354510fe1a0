// Onboarding: the `onboarding` settings record and the page hints. This
// index is the feature's only public door.
export { readOnboarding, onboardingState, dismissHint, ONBOARDING_ID, type OnboardingState, type SetupStep } from "./model/onboarding";
export { PageHint, useHint } from "./components/PageHint";
