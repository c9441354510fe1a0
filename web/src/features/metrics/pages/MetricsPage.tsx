import { PlaceholderPage } from "../../../ui/PlaceholderPage";

export default function MetricsPage() {
  return <PlaceholderPage title="Metrics" icon="chart" />;
}
