// Onboarding: the `onboarding` settings record, the setup a new account
// walks through and the Getting started checklist. This
// index is the feature's only public door.
export {
  readOnboarding,
  onboardingState,
  showChecklist,
  restartSetup,
  ONBOARDING_ID,
  type OnboardingState,
  type SetupStep,
} from "./model/onboarding";
export { ChecklistCard } from "./components/ChecklistCard";
export { OnboardingHost, type OnboardingHostProps } from "./components/OnboardingHost";
export { GettingStarted } from "./components/GettingStarted";
