import { PlaceholderPage } from "../../../ui/PlaceholderPage";

export default function FocusPage() {
  return <PlaceholderPage title="Focus" icon="target" />;
}
