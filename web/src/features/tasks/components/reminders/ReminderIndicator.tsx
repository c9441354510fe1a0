// A bell on rows and cards: crossed out for no reminders, nothing for the default.
import { Icon } from "../../../../ui/Icon";
import { reminderListLabel } from "../../model/records/reminderTexts";
import type { Reminder } from "../../model/records/reminders";

export function ReminderIndicator({ reminders }: { reminders: readonly Reminder[] | null }) {
  if (reminders === null) return null;
  const none = reminders.length === 0;
  const title = none ? "No reminders" : `Reminders: ${reminderListLabel(reminders)}`;
  return (
    <span className="reminder-indicator" title={title} role="img" aria-label={title}>
      <Icon name={none ? "bell-off" : "bell"} size={12} />
    </span>
  );
}
