// What the checklist and the setup need of the frame (opening the palette,
// the new-task or the import dialog, the ADHD mode switch); the onboarding host installs it
// from the frame's props.
import { createStore } from "../../../lib/store";

export interface OnboardingFramePort {
  openPalette(): void;
  openNewTask(text: string): void;
  openImport?: () => void;
  /**
   * The ADHD mode switch the settings use (it starts the progress), here
   * without its toast: the setup welcomes once, at its end.
   */
  switchAdhd?: (on: boolean) => Promise<void>;
  /** The "ADHD mode is on" welcome, for a setup that finishes with it on. */
  welcomeAdhd?: (first: boolean) => void;
}

export const onboardingPort = createStore<Partial<OnboardingFramePort>>({});
