// The `onboarding` settings record: the setup's progress and the checklist
// (the page hints a user dismissed share the record; see features/hints). Fields are read as they are (only true
// counts for a flag), so it follows the account across devices.
import type { RecordEngine } from "../../../core/data/engine";
import { isPurgedRecord } from "../../../core/data/record";
import { SETTING_TYPE } from "../../../core/data/settings";
import { isDefaultTemplateRecord } from "../../notes";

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
}

/** Parses the record's fields. */
export function readOnboarding(fields: { readonly [field: string]: unknown } | undefined): OnboardingState {
  const f = fields ?? {};
  const did = new Set<string>();
  for (const [key, value] of Object.entries(f)) {
    if (value === true && key.startsWith("did_")) did.add(key.slice(4));
  }
  return {
    started: f.started === true,
    dismissed: f.dismissed === true,
    setupStep: STEPS.includes(f.setup_step as SetupStep) ? (f.setup_step as SetupStep) : null,
    setupDone: f.setup_done === true,
    setupLater: f.setup_later === true,
    did,
  };
}

export function onboardingState(engine: RecordEngine): OnboardingState {
  return readOnboarding(engine.get(SETTING_TYPE, ONBOARDING_ID)?.fields);
}

// ---- Derived states --------------------------------------------------------

export const SETUP_STEPS: readonly { id: SetupStep; title: string }[] = [
  { id: "google", title: "Connect Google" },
  { id: "project", title: "Your first project" },
  { id: "adhd", title: "ADHD mode" },
];

export type ChecklistItem = "task" | "calendar" | "note" | "palette";
export const CHECKLIST_ITEMS: readonly ChecklistItem[] = ["task", "calendar", "note", "palette"];

export function setupOpen(s: OnboardingState): boolean {
  return s.setupStep !== null && !s.setupDone && !s.setupLater;
}

export function setupPaused(s: OnboardingState): boolean {
  return s.setupStep !== null && !s.setupDone && s.setupLater;
}

export function checklistVisible(s: OnboardingState): boolean {
  return s.started && !s.dismissed && !setupOpen(s);
}

const ITEM_TYPES: Partial<Record<ChecklistItem, string>> = { task: "task", calendar: "block", note: "note" };

/** The checklist items done: by a record (trashed ones count) or by the flag. */
export function itemsDone(engine: RecordEngine, s: OnboardingState): Set<ChecklistItem> {
  const done = new Set<ChecklistItem>();
  for (const item of CHECKLIST_ITEMS) {
    const type = ITEM_TYPES[item];
    if (s.did.has(item) || (type !== undefined && hasOwnRecords(engine, type))) done.add(item);
  }
  return done;
}

/** The records that make an account not new. */
const COUNTED_TYPES = ["task", "note", "project", "folder", "routine", "event", "block"];

export function hasCountedRecords(engine: RecordEngine): boolean {
  return COUNTED_TYPES.some((type) => hasOwnRecords(engine, type));
}

/**
 * Records of the type the person made: the default templates, which arrive
 * on their own right after the first sync, neither make an account old nor
 * tick "note" off.
 */
function hasOwnRecords(engine: RecordEngine, type: string): boolean {
  // Stops at the first one, without listing the type's records: the checklist
  // asks this while the first screen of a start is drawn.
  const records = engine.entities.get(type);
  if (!records) return false;
  for (const record of records.values()) {
    if (!isPurgedRecord(record) && !isDefaultTemplateRecord(type, record.id)) return true;
  }
  return false;
}

export interface SyncOutcome {
  /** When a sync run last ended well (every page pulled, no error); null before. */
  lastSyncedAt: number | null;
  lastError: string | null;
  status: string;
}

/** The account's data is known only once a run ended with every page pulled and without error. */
export function syncSettled(sync: SyncOutcome): boolean {
  return sync.lastSyncedAt !== null && sync.lastError === null && sync.status === "idle";
}

/** What the host does about the setup: begin it, mark it not needed, or nothing. */
export function setupDecision(s: OnboardingState, settled: boolean, hasData: boolean): "begin" | "skip" | null {
  if (!settled || s.setupDone || s.setupStep !== null) return null;
  if (hasData) return "skip";
  return s.dismissed ? null : "begin";
}

// ---- Writers ---------------------------------------------------------------

function write(engine: RecordEngine, fields: Record<string, unknown>): Promise<void> {
  return engine.set(SETTING_TYPE, ONBOARDING_ID, fields);
}

export const hideChecklist = (engine: RecordEngine) => write(engine, { dismissed: true });
export const showChecklist = (engine: RecordEngine) => write(engine, { started: true, dismissed: false });
export const markDone = (engine: RecordEngine, item: ChecklistItem) => write(engine, { [`did_${item}`]: true });
export const skipSetup = (engine: RecordEngine) => write(engine, { setup_done: true });
export const goToStep = (engine: RecordEngine, step: SetupStep) => write(engine, { setup_step: step });
export const pauseSetup = (engine: RecordEngine) => write(engine, { setup_later: true });
export const resumeSetup = (engine: RecordEngine) => write(engine, { setup_later: false });
export const finishSetup = (engine: RecordEngine) =>
  write(engine, { setup_done: true, setup_step: null, setup_later: false, started: true });
export const restartSetup = (engine: RecordEngine) => write(engine, { setup_done: false, setup_step: "google", setup_later: false });

/** Begins the setup, but never over data: a counted record means the account is not new. */
export function beginSetup(engine: RecordEngine): Promise<void> {
  if (hasCountedRecords(engine)) return skipSetup(engine);
  return write(engine, { setup_step: "google", started: true });
}
