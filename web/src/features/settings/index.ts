// Settings: the settings index (sections, rows, links, search) and the
// settings page with its section registry.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders. The page loads with the app.
export { SettingsPage, type SettingsPageProps } from "./pages/SettingsPage";
export { SETTINGS_SECTIONS, sectionInfo, type SettingsSectionId, type SettingsSectionInfo, type SettingsGroup as SettingsSectionGroup } from "./model/sections";
export { SETTINGS_ROWS, rowInfo, type SettingsRowInfo } from "./model/rows";
export { settingsLink, resolveSettingsLink, type ResolvedLink } from "./model/links";
export { searchSettings, excludedRows, sectionKeywords } from "./model/search";
export { registerSettingsPage, type SettingsPageContext, type SettingsPageComponent } from "./components/registry";
export { SettingRow, SettingsGroup, MoreOptions } from "./components/SettingRow";
export { webLink } from "./model/safeLink";
export { rowFields, type RowFields } from "./components/rowFields";
export { NumberSetting, AutoCustom } from "./components/NumberSetting";
export { DangerZone } from "./components/DangerZone";
export { acceptNumber, type NumberBounds } from "./model/numberField";
export { privacySettings } from "./model/groups";
export { settingsPalette } from "./model/palette";
