import { PlaceholderPage } from "./PlaceholderPage";

export default function ProgressPage() {
  return <PlaceholderPage title="Progress" icon="trophy" />;
}
