// The notes workspace, on its own or opened on one note (`/notes/:id`).
import { PlaceholderPage } from "../../../ui/PlaceholderPage";

export default function NotesPage() {
  return <PlaceholderPage title="Notes" icon="note" />;
}
