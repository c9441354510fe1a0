// Task sizes, their points and texts, and the three-way XP choice.

export type Effort = "s" | "m" | "l" | "xl" | "open";
export const EFFORTS: readonly Effort[] = ["s", "m", "l", "xl", "open"];

export const EFFORT_LABELS: Record<Effort, string> = { s: "S", m: "M", l: "L", xl: "XL", open: "Open-ended" };
export const EFFORT_POINTS: Record<Effort, number> = { s: 1, m: 2, l: 3, xl: 5, open: 0 };

/** An unsized task counts as much as a small one. */
export const UNSIZED_POINTS = EFFORT_POINTS.s;

export function toEffort(value: unknown): Effort | null {
  return typeof value === "string" && EFFORTS.includes(value as Effort) ? (value as Effort) : null;
}

export function effortPoints(effort: Effort | null): number {
  return effort === null ? UNSIZED_POINTS : EFFORT_POINTS[effort];
}

/** Sized: an effort that is set and not open-ended. */
export function isSized(effort: Effort | null): boolean {
  return effort !== null && effort !== "open";
}

/** One tap: unsized → S → M → L → XL → Open-ended → unsized. */
export function nextEffort(effort: Effort | null): Effort | null {
  if (effort === null) return "s";
  const at = EFFORTS.indexOf(effort);
  return at === EFFORTS.length - 1 ? null : (EFFORTS[at + 1] as Effort);
}

function points(n: number): string {
  return `${n} ${n === 1 ? "pt" : "pts"}`;
}

export function effortDescription(effort: Effort | null): string {
  if (effort === "open") return `${EFFORT_LABELS.open} · 0 pts · XP from time spent`;
  if (effort === null) return `Unsized · counts as ${points(UNSIZED_POINTS)}`;
  return `${EFFORT_LABELS[effort]} · ${points(EFFORT_POINTS[effort])}`;
}

/** The confirmation after a size change: "Size M", "Open-ended", "Size cleared". */
export function effortConfirmation(effort: Effort | null): string {
  if (effort === null) return "Size cleared";
  if (effort === "open") return "Open-ended";
  return `Size ${EFFORT_LABELS[effort]}`;
}

export type XpChoice = "none" | "earn" | "default";

export function xpChoiceOf(noXp: boolean | null): XpChoice {
  return noXp === true ? "none" : noXp === false ? "earn" : "default";
}

export function noXpOf(choice: XpChoice): boolean | null {
  return choice === "none" ? true : choice === "earn" ? false : null;
}

export function inboxXpHint(inboxEarns: boolean): string {
  return inboxEarns ? "Inbox earns XP" : "Inbox doesn’t earn XP";
}

export const PROJECT_XP_HINT = "Project tasks earn XP";

/** Whether the game would give the task nothing: its own No XP, or an Inbox task while the Inbox earns none. */
export function earnsNoXp(noXp: boolean | null, inInbox: boolean, inboxEarns: boolean): boolean {
  return noXp === true || (noXp === null && inInbox && !inboxEarns);
}

/** Priority 1 is the highest, 4 means none. */
export const PRIORITY_NAMES: Record<number, { short: string; long: string }> = {
  1: { short: "P1", long: "Priority 1 (urgent)" },
  2: { short: "P2", long: "Priority 2 (high)" },
  3: { short: "P3", long: "Priority 3 (medium)" },
  4: { short: "P4", long: "No priority" },
};

export const PRIORITY_COLOURS: Record<number, string> = {
  1: "var(--color-p1)",
  2: "var(--color-p2)",
  3: "var(--color-p3)",
  4: "var(--color-muted)",
};

/** An integer 1..4, else 4 (no priority). */
export function toPriority(value: unknown): number {
  return typeof value === "number" && Number.isInteger(value) && value >= 1 && value <= 4 ? value : 4;
}
