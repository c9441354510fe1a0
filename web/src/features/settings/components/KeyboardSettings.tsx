// Keyboard: the shortcut sheet and the two keys worth remembering.
import { Button } from "../../../ui/Button";
import { Icon } from "../../../ui/Icon";
import { KeyHintFor } from "../../../ui/KeyHint";
import type { SettingsPageContext } from "./registry";
import { SettingRow, SettingsGroup } from "./SettingRow";

export default function KeyboardSettings({ openSheet }: SettingsPageContext) {
  return (
    <SettingsGroup>
      <SettingRow id="shortcuts">
        <div className="settings-stack">
          <div>
            <Button size="sm" onClick={openSheet}>
              <Icon name="keyboard" size={14} /> Show all shortcuts
            </Button>
          </div>
          <p className="settings-note">
            <KeyHintFor id="sheet" /> anywhere · <KeyHintFor id="palette" /> for commands
          </p>
        </div>
      </SettingRow>
    </SettingsGroup>
  );
}
