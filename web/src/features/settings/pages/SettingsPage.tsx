// Settings: given the `/me` answer and, on the desktop, the configuration summary.
import type { Me } from "../../../core/api/service";
import type { DesktopSummary } from "../../../bindings/env";
import { AccountSettings } from "../../account";
import { PlaceholderPage } from "../../../ui/PlaceholderPage";
import { SectionHeading } from "../../../ui/PageHeader";

export interface SettingsPageProps {
  me: Me | null;
  desktop: DesktopSummary | null;
}

export function SettingsPage(_props: SettingsPageProps) {
  // Until the full page lands, the account section stands here alone.
  return (
    <PlaceholderPage title="Settings" icon="settings">
      <section className="settings-account" id="settings-account" aria-labelledby="settings-account-title">
        <SectionHeading id="settings-account-title">Account</SectionHeading>
        <AccountSettings />
      </section>
    </PlaceholderPage>
  );
}
