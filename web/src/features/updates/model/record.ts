// The updater's record in local storage: when it last checked, the last
// problem, and the version being installed across a restart. Read leniently:
// anything of the wrong type counts as absent.
import type { Problem, Reason, Stage } from "./types";

export interface UpdaterRecord {
  checkedAt: number | null;
  problem: Problem | null;
  installing: string | null;
}

const EMPTY: UpdaterRecord = { checkedAt: null, problem: null, installing: null };
const STAGES: readonly string[] = ["check", "download", "install"];
const REASONS: readonly string[] = ["signature", "missing", "offline", "other"];

function readProblem(value: unknown): Problem | null {
  if (typeof value !== "object" || value === null) return null;
  const { stage, reason, at } = value as Record<string, unknown>;
  if (typeof at !== "number" || typeof stage !== "string" || typeof reason !== "string") return null;
  // A stage or reason this release doesn't know reads as the general kind.
  return {
    stage: (STAGES.includes(stage) ? stage : "check") as Stage,
    reason: (REASONS.includes(reason) ? reason : "other") as Reason,
    at,
  };
}

export function parseRecord(text: string | null): UpdaterRecord {
  if (text === null) return EMPTY;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return EMPTY;
  }
  if (typeof value !== "object" || value === null) return EMPTY;
  const record = value as Record<string, unknown>;
  return {
    checkedAt: typeof record.checkedAt === "number" && Number.isFinite(record.checkedAt) ? record.checkedAt : null,
    problem: readProblem(record.problem),
    installing: typeof record.installing === "string" ? record.installing : null,
  };
}
