import { PlaceholderPage } from "./PlaceholderPage";

export function TrashPage() {
  return <PlaceholderPage title="Trash" icon="trash" />;
}
