import { PlaceholderPage } from "./PlaceholderPage";

export default function FocusPage() {
  return <PlaceholderPage title="Focus" icon="target" />;
}
