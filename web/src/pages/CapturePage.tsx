import { PlaceholderPage } from "./PlaceholderPage";

export default function CapturePage() {
  return <PlaceholderPage title="Capture" icon="plus" />;
}
