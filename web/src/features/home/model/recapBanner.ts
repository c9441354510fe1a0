// When Home shows "Last week, in short": on the first day of a week, for
// someone whose ADHD mode began before that week ended, until dismissed.
import { addDays, weekdayOf } from "../../../lib/dates/calendar";

export const RECAP_DISMISSED_KEY = "recap.dismissed";

/**
 * The week (its first date) the banner sums up, or null when it is not due.
 * `weekBegan` is the instant today began; `epoch` when ADHD mode began.
 */
export function recapBannerWeek(today: string, weekStart: number, weekBegan: number, epoch: number | null, dismissed: string | null): string | null {
  if (weekdayOf(today) !== weekStart || epoch === null || epoch >= weekBegan) return null;
  const week = addDays(today, -7);
  return dismissed === week ? null : week;
}
