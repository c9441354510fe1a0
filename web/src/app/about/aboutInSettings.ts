// The About section of Settings: version, updates, help, feedback, getting
// started, privacy and error reports.
import type { SettingsContribution } from "../../features/settings";
import AboutSettings from "./AboutSettings";

export const aboutInSettings: SettingsContribution = {
  section: { id: "about", title: "About", blurb: "Version, updates, privacy and help.", icon: "info", group: "help" },
  rows: [
    { id: "version", label: "Version", keywords: "version release build number about" },
    { id: "updates", label: "Updates", hint: "Looks on start and every few hours.", keywords: "updates update upgrade new version download install", only: "desktop" },
    { id: "help", label: "Help", keywords: "help support answers faq documentation guide" },
    { id: "feedback", label: "Feedback", hint: "A bug, an idea, anything.", keywords: "feedback bug report idea suggestion contact" },
    { id: "getting-started", label: "Getting started", hint: "The first-steps checklist on Home.", keywords: "getting started onboarding checklist tour setup first steps" },
    { id: "privacy", label: "Privacy", keywords: "privacy policy data protection" },
    { id: "error-reports", label: "Error reports", hint: "Crashes and failed syncs, never content.", info: "When something breaks, Hollyvane tells the server what kind of error it was, where in the code, which page (like /notes/:id), the app version and the kind of device. Quoted text, email addresses and ids are removed first, and no task, note or event text is ever included. Reports are kept for 30 days.", keywords: "send error reports crash crashes diagnostics telemetry privacy bug sync failure", fields: { group: "privacy", names: ["errorReports"] } },
  ],
  page: AboutSettings,
};
