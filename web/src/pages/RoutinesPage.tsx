import { PlaceholderPage } from "./PlaceholderPage";

export default function RoutinesPage() {
  return <PlaceholderPage title="Routines" icon="repeat" />;
}
