import { PlaceholderPage } from "./PlaceholderPage";

export default function CalendarPage() {
  return <PlaceholderPage title="Calendar" icon="calendar" />;
}
