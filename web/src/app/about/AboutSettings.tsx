// About: version, help, feedback, getting started, privacy and error reports.
import { useSettings } from "../../bindings/settings";
import { CLIENT_VERSION } from "../../core/api";
import { Button } from "../../ui/Button";
import { Icon } from "../../ui/Icon";
import { KeyHintFor } from "../../ui/KeyHint";
import { Switch } from "../../ui/Switch";
import { GettingStarted } from "../../features/onboarding";
import { rowFields, SettingRow, SettingsGroup, type SettingsPageContext } from "../../features/settings";
import { UpdatesPanel, useUpdater } from "../../features/updates";
import { privacySettings } from "./privacy";

export const HELP_URL = "https://hollyvane.app/help";
export const PRIVACY_URL = "https://hollyvane.app/privacy";

export default function AboutSettings({ desktop, openSheet, sendFeedback, version }: SettingsPageContext) {
  const [privacy, setPrivacy] = useSettings(privacySettings);
  // On the desktop the version is the running bundle's, as the updater knows it.
  const desktopVersion = useUpdater().ctx?.version ?? null;
  return (
    <SettingsGroup>
      <SettingRow id="version">
        <span>{`Hollyvane ${(desktop ? desktopVersion : null) ?? version ?? CLIENT_VERSION}${desktop ? " · desktop app" : " · web"}`}</span>
      </SettingRow>
      {desktop && (
        <SettingRow id="updates">
          <UpdatesPanel />
        </SettingRow>
      )}
      <SettingRow id="help">
        <div className="settings-stack">
          <p className="settings-note">
            <KeyHintFor id="palette" /> finds any page, note, task or setting.{" "}
            <button type="button" className="settings-link" onClick={openSheet}>
              Keyboard shortcuts
            </button>
          </p>
          {desktop ? (
            <p className="settings-note">
              Help and answers: <span className="settings-selectable">{HELP_URL}</span>
            </p>
          ) : (
            <a href={HELP_URL} target="_blank" rel="noopener noreferrer">
              Help and answers
            </a>
          )}
        </div>
      </SettingRow>
      <SettingRow id="feedback">
        <Button size="sm" onClick={sendFeedback}>
          <Icon name="message" size={14} /> Send feedback…
        </Button>
      </SettingRow>
      <SettingRow id="getting-started">
        <GettingStarted />
      </SettingRow>
      <SettingRow id="privacy">
        {desktop ? (
          <span className="settings-selectable">{PRIVACY_URL}</span>
        ) : (
          <a href={PRIVACY_URL} target="_blank" rel="noopener noreferrer">
            Privacy policy
          </a>
        )}
      </SettingRow>
      <SettingRow id="error-reports" {...rowFields(privacySettings, privacy, setPrivacy)}>
        <Switch checked={privacy.errorReports} onChange={(on) => setPrivacy({ errorReports: on })} label="Send error reports" />
      </SettingRow>
    </SettingsGroup>
  );
}
