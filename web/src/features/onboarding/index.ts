// Onboarding: the `onboarding` settings record, the setup a new account
// walks through, the Getting started checklist and the page hints. This
// index is the feature's only public door.
export {
  readOnboarding,
  onboardingState,
  dismissHint,
  showChecklist,
  restartSetup,
  ONBOARDING_ID,
  type OnboardingState,
  type SetupStep,
} from "./model/onboarding";
export { PageHint, useHint } from "./components/PageHint";
export { ChecklistCard } from "./components/ChecklistCard";
export { OnboardingHost, type OnboardingHostProps } from "./components/OnboardingHost";
export { GettingStarted } from "./components/GettingStarted";
