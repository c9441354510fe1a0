import { PlaceholderPage } from "../../../ui/PlaceholderPage";

export function TrashPage() {
  return <PlaceholderPage title="Trash" icon="trash" />;
}
