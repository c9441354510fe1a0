// Feedback after a write that may earn: a snapshot of the ledger before it,
// the difference after it. Reopening takes no snapshot, so it never shows
// gains; a write that changed nothing is never asked about.
import type { RecordEngine } from "../../../core/data/engine";
import { plainEngine } from "../../../core/data/undo";
import type { Task } from "../../tasks";
import { countsForXp } from "./awards";
import { gameData } from "./gameData";
import { cachedLedger, ledgerDiff, type Ledger, type LedgerDiff } from "./ledger";
import { adhdSettings } from "./settings";
import type { NoXpReason } from "./texts";

/** The ledger now, when ADHD mode is on; else null. */
export function xpSnapshot(engine: RecordEngine): Ledger | null {
  const plain = plainEngine(engine);
  return adhdSettings(plain).enabled ? cachedLedger(plain, plain.now()) : null;
}

/** What the write earned since the snapshot; null without one. */
export function xpDiff(engine: RecordEngine, snapshot: Ledger | null): LedgerDiff | null {
  if (!snapshot) return null;
  const plain = plainEngine(engine);
  return ledgerDiff(snapshot, cachedLedger(plain, plain.now()));
}

/** Whether the diff earned anything worth a burst. */
export function earned(diff: LedgerDiff | null): diff is LedgerDiff {
  return diff !== null && (diff.xp > 0 || diff.coins > 0);
}

/** Why a completion earned nothing, when the task itself is the reason. */
export function noXpReason(engine: RecordEngine, task: Task): NoXpReason | null {
  const plain = plainEngine(engine);
  const settings = adhdSettings(plain);
  if (!settings.enabled) return null;
  const inbox = task.projectId === null || !gameData(plain).projects.has(task.projectId);
  if (countsForXp({ noXp: task.noXp, inbox }, settings)) return null;
  return task.noXp === true ? "task" : "inbox";
}
