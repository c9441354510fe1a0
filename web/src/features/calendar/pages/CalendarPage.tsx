import { PlaceholderPage } from "../../../ui/PlaceholderPage";

export default function CalendarPage() {
  return <PlaceholderPage title="Calendar" icon="calendar" />;
}
