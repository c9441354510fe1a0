import { PlaceholderPage } from "./PlaceholderPage";

export default function MetricsPage() {
  return <PlaceholderPage title="Metrics" icon="chart" />;
}
