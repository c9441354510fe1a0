import { PlaceholderPage } from "../../../ui/PlaceholderPage";

export default function CapturePage() {
  return <PlaceholderPage title="Capture" icon="plus" />;
}
