import { PlaceholderPage } from "../../../ui/PlaceholderPage";

export default function RoutinesPage() {
  return <PlaceholderPage title="Routines" icon="repeat" />;
}
