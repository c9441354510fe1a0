import { PlaceholderPage } from "../../../ui/PlaceholderPage";

export default function ProgressPage() {
  return <PlaceholderPage title="Progress" icon="trophy" />;
}
