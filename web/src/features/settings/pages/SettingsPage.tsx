// Settings: given the `/me` answer and, on the desktop, the configuration summary.
import type { Me } from "../../../core/api/service";
import type { DesktopSummary } from "../../../bindings/env";
import { PlaceholderPage } from "../../../ui/PlaceholderPage";

export interface SettingsPageProps {
  me: Me | null;
  desktop: DesktopSummary | null;
}

export function SettingsPage(_props: SettingsPageProps) {
  return <PlaceholderPage title="Settings" icon="settings" />;
}
