// Settings: the settings page over the sections the features contribute
// (their rows, links and search), and the kit the sections are built with.
// The app lists the contributions; settings imports no feature.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders. The page loads with the app.
export { SettingsPage, type SettingsPageProps } from "./pages/SettingsPage";
export type { SettingsSectionInfo, SettingsGroup as SettingsSectionGroup } from "./model/sections";
export type { SettingsRowInfo, SettingsRowSpec } from "./model/rows";
export { settingsIndex, type SettingsIndex, type SettingsSectionSpec } from "./model/settingsIndex";
export { settingsLink, resolveSettingsLink, type ResolvedLink } from "./model/links";
export { searchSettings, excludedRows, sectionKeywords } from "./model/search";
export {
  settingsRegistry,
  SettingsRegistryContext,
  useSettingsIndex,
  useSettingsLink,
  type SettingsContribution,
  type SettingsPageContext,
  type SettingsPageComponent,
  type SettingsRegistry,
} from "./components/registry";
export { SettingRow, SettingsGroup, MoreOptions } from "./components/SettingRow";
export { rowFields, type RowFields, type RowFieldSource } from "./components/rowFields";
export { NumberSetting, AutoCustom } from "./components/NumberSetting";
export { DangerZone } from "./components/DangerZone";
export { acceptNumber, type NumberBounds } from "./model/numberField";
export { settingsPalette } from "./model/palette";
export { keyboardInSettings } from "./components/keyboardInSettings";
