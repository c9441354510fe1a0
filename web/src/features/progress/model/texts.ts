// The words of the game's feedback, shared by toasts, the Progress page and
// Home: gains, streaks, coin amounts and the toast after a completion.
import type { LedgerDiff } from "./ledger";

export const COIN = "🪙";

const grouped = (n: number): string => n.toLocaleString();

/** "1 voucher", "2 vouchers". */
export function plural(n: number, word: string): string {
  return `${grouped(n)} ${word}${n === 1 ? "" : "s"}`;
}

/** "+25 XP · +2 🪙", either part left out when not above 0. */
export function gainsText(xp: number, coins: number): string {
  const parts: string[] = [];
  if (xp > 0) parts.push(`+${grouped(xp)} XP`);
  if (coins > 0) parts.push(`+${grouped(coins)} ${COIN}`);
  return parts.join(" · ");
}

export function xpToNextText(toNext: number, level: number): string {
  return `${grouped(toNext)} XP to level ${level + 1}`;
}

export function streakText(weeks: number): string {
  return weeks === 0 ? "No streak yet" : `${plural(weeks, "good week")} in a row`;
}

/** "1 coin", "−1 coin", "12 coins": a negative balance is shown as it is. */
export function coinsText(n: number): string {
  const text = n < 0 ? `−${grouped(-n)}` : grouped(n);
  return `${text} ${n === 1 || n === -1 ? "coin" : "coins"}`;
}

export function vouchersText(n: number): string {
  return plural(n, "voucher");
}

export type NoXpReason = "task" | "inbox";

export function noXpLine(reason: NoXpReason): string {
  return reason === "task" ? "No XP for this one: it’s set to No XP." : "No XP: Inbox tasks don’t earn it (Settings → ADHD mode).";
}

export interface ToastWords {
  title: string;
  description?: string;
}

/** The toast after a write that may have earned: the gains on the title, then drops, bonuses and boss damage. */
export function xpToastText(title: string, diff: LedgerDiff | null, firstLine: string | null): ToastWords {
  const gains = diff ? gainsText(diff.xp, diff.coins) : "";
  const lines: string[] = [];
  if (firstLine) lines.push(firstLine);
  if (diff && gains !== "") {
    for (const drop of diff.drops) lines.push(drop.kind === "voucher" ? "You found a voucher!" : `Lucky find: +${drop.coins} ${COIN}`);
    for (const b of diff.bonuses) lines.push(`${b.kind === "quest" ? `Quest done: ${b.label}` : b.label} · +${b.coins} ${COIN}`);
  }
  if (diff?.bossHit) {
    const { left, total } = diff.bossHit;
    lines.push(left > 0 ? `Hit! ${left} of ${total} HP left` : `Last hit! 0 of ${total} HP left: finish the boss itself to win`);
  }
  const out: ToastWords = { title: gains === "" ? title : `${title} · ${gains}` };
  if (lines.length > 0) out.description = lines.join("\n");
  return out;
}
