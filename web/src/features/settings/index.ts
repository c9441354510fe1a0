// Settings: the settings page and its groups.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders. The page loads with the app.
export { SettingsPage, type SettingsPageProps } from "./pages/SettingsPage";
