// Settings pages whose controls live outside the settings feature, plugged
// into its registry once, when the frame's routes load.
import { createElement } from "react";
import { AccountSettings } from "../../features/account";
import { NotifyRow } from "../../features/focus";
import { ImportSettings } from "../../features/import";
import { AdhdSettings } from "../../features/progress";
import { registerSettingsPage } from "../../features/settings";
import AppearanceSettings from "../theme/AppearanceSettings";

registerSettingsPage("account", AccountSettings);
registerSettingsPage("appearance", AppearanceSettings);
registerSettingsPage("import", ImportSettings);
function AdhdPage() {
  return createElement(AdhdSettings, { timerNotices: createElement(NotifyRow) });
}

registerSettingsPage("adhd", AdhdPage);
