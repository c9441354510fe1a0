// The device list's texts: when each device was last used, and after how
// long the service signs unused ones out.

const HOUR = 3600;
const DAY = 86_400;

/** The last use of a device, by the seconds since it was last seen. */
export function lastUseText(current: boolean, lastSeen: number | null, nowMs: number, locale?: string): string {
  if (current) return "in use now";
  if (lastSeen === null) return "never used";
  const elapsed = Math.max(0, Math.floor(nowMs / 1000 - lastSeen));
  if (elapsed < HOUR) return "used within the last hour";
  if (elapsed < DAY) {
    const hours = Math.floor(elapsed / HOUR);
    return `used ${hours} ${hours === 1 ? "hour" : "hours"} ago`;
  }
  const days = Math.floor(elapsed / DAY);
  if (days === 1) return "used yesterday";
  if (days < 30) return `used ${days} days ago`;
  return `last used ${new Date(lastSeen * 1000).toLocaleDateString(locale, { dateStyle: "medium" })}`;
}

/** A span of days: "a year", "N years", else "N days". */
export function daySpan(days: number): string {
  if (days === 365) return "a year";
  if (days % 365 === 0) return `${days / 365} years`;
  return `${days} ${days === 1 ? "day" : "days"}`;
}

/** The line under the device list; null when nothing is ever signed out. */
export function idleRuleText(idle: { web: number; desktop: number }): string | null {
  const web = idle.web > 0 ? daySpan(idle.web) : null;
  const desktop = idle.desktop > 0 ? daySpan(idle.desktop) : null;
  if (web && desktop) return `Browsers sign out after ${web} unused, desktop apps after ${desktop} (pairing again keeps their data).`;
  if (web) return `Browsers sign out after ${web} unused.`;
  if (desktop) return `Desktop apps sign out after ${desktop} unused (pairing again keeps their data).`;
  return null;
}

/** "N change(s) not synced yet". */
export function pendingText(count: number): string {
  return `${count} ${count === 1 ? "change" : "changes"} not synced yet`;
}
