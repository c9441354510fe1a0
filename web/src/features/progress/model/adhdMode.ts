// Turning ADHD mode on and off, and resetting progress. Nothing earned is
// stored, so turning off keeps the epoch (and with it all progress) and a
// reset only moves the epoch.
import type { RecordEngine } from "../../../core/data/engine";
import { seedStarterRewards, STARTER_REWARDS } from "./rewards";
import { adhdSection, adhdSettings } from "./settings";

/** Turns the mode on; the first time also starts the epoch and adds the starter rewards. Resolves with whether it was the first time. */
export async function turnAdhdOn(engine: RecordEngine): Promise<boolean> {
  if (adhdSettings(engine).epoch === null) {
    await adhdSection.set(engine, { enabled: true, epoch: engine.now() });
    await seedStarterRewards(engine);
    return true;
  }
  await adhdSection.set(engine, { enabled: true });
  return false;
}

export async function turnAdhdOff(engine: RecordEngine): Promise<void> {
  await adhdSection.set(engine, { enabled: false });
}

export async function resetProgress(engine: RecordEngine): Promise<void> {
  await adhdSection.set(engine, { epoch: engine.now() });
}

export interface SwitchToast {
  title: string;
  description: string;
  tone: "success" | "neutral";
}

export function adhdOffToast(): SwitchToast {
  return { title: "ADHD mode is off", description: "Your progress is kept for when you turn it back on.", tone: "neutral" };
}

export function adhdOnToast(first: boolean): SwitchToast {
  const description = first
    ? `Finish a task to earn your first XP. The shop has ${STARTER_REWARDS.length} starter rewards to spend coins on.`
    : "Welcome back: your progress is where you left it.";
  return { title: "ADHD mode is on", description, tone: "success" };
}
