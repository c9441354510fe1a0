// The streak widget's comeback note: the latest comeback bonus of the week
// shown, so a return after quiet days is greeted where the streak is.
export interface BonusLike {
  key: string;
  kind: string;
  label: string;
  coins: number;
}

const PREFIX = "comeback:";

/** The week's latest comeback bonus (its date at or after the week start), or null. */
export function comebackOfWeek<B extends BonusLike>(bonuses: readonly B[], weekStart: string): B | null {
  let best: B | null = null;
  for (const b of bonuses) {
    if (b.kind !== "comeback" || !b.key.startsWith(PREFIX)) continue;
    const date = b.key.slice(PREFIX.length);
    if (date < weekStart) continue;
    if (!best || date > best.key.slice(PREFIX.length)) best = b;
  }
  return best;
}

export function comebackNote(bonus: BonusLike): string {
  return `Welcome back! ${bonus.label} · +${bonus.coins} 🪙`;
}
