import { PlaceholderPage } from "../../../ui/PlaceholderPage";

export default function GraphPage() {
  return <PlaceholderPage title="Graph" icon="graph" />;
}
