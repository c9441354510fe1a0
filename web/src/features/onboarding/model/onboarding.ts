// The `onboarding` settings record: the setup's progress, the checklist and
// the page hints a user dismissed. Fields are read as they are (only true
// counts for a flag), so it follows the account across devices.
import type { RecordEngine } from "../../../core/data/engine";
import { SETTING_TYPE } from "../../../core/data/settings";

export const ONBOARDING_ID = "onboarding";

export type SetupStep = "google" | "project" | "adhd";
const STEPS: readonly SetupStep[] = ["google", "project", "adhd"];

export interface OnboardingState {
  started: boolean;
  dismissed: boolean;
  setupStep: SetupStep | null;
  setupDone: boolean;
  setupLater: boolean;
  /** Checklist items done by an action that leaves no record. */
  did: ReadonlySet<string>;
  /** Dismissed page hints. */
  hints: ReadonlySet<string>;
}

/** Parses the record's fields. */
export function readOnboarding(fields: { readonly [field: string]: unknown } | undefined): OnboardingState {
  const f = fields ?? {};
  const did = new Set<string>();
  const hints = new Set<string>();
  for (const [key, value] of Object.entries(f)) {
    if (value !== true) continue;
    if (key.startsWith("did_")) did.add(key.slice(4));
    else if (key.startsWith("hint_")) hints.add(key.slice(5));
  }
  return {
    started: f.started === true,
    dismissed: f.dismissed === true,
    setupStep: STEPS.includes(f.setup_step as SetupStep) ? (f.setup_step as SetupStep) : null,
    setupDone: f.setup_done === true,
    setupLater: f.setup_later === true,
    did,
    hints,
  };
}

export function onboardingState(engine: RecordEngine): OnboardingState {
  return readOnboarding(engine.get(SETTING_TYPE, ONBOARDING_ID)?.fields);
}

/** Hides a page hint on every device. */
export function dismissHint(engine: RecordEngine, id: string): Promise<void> {
  return engine.set(SETTING_TYPE, ONBOARDING_ID, { [`hint_${id}`]: true });
}
