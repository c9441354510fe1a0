// What the checklist needs of the frame (opening the palette or the new-task
// dialog); the onboarding host installs it from the frame's props.
import { createStore } from "../../../lib/store";

export interface OnboardingFramePort {
  openPalette(): void;
  openNewTask(text: string): void;
}

export const onboardingPort = createStore<Partial<OnboardingFramePort>>({});
