// Settings: given the `/me` answer and, on the desktop, the configuration summary.
import type { Me } from "../api/service";
import type { DesktopSummary } from "../frame/env";
import { PlaceholderPage } from "./PlaceholderPage";

export interface SettingsPageProps {
  me: Me | null;
  desktop: DesktopSummary | null;
}

export function SettingsPage(_props: SettingsPageProps) {
  return <PlaceholderPage title="Settings" icon="settings" />;
}
