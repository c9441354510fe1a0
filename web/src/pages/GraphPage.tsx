import { PlaceholderPage } from "./PlaceholderPage";

export default function GraphPage() {
  return <PlaceholderPage title="Graph" icon="graph" />;
}
