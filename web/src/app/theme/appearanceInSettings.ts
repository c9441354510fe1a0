// The Appearance section of Settings: how Hollyvane looks and how dates and
// times read.
import type { SettingsContribution } from "../../features/settings";
import AppearanceSettings from "./AppearanceSettings";

export const appearanceInSettings: SettingsContribution = {
  section: { id: "appearance", title: "Appearance", blurb: "How Hollyvane looks, and how dates and times read.", icon: "theme", group: "app" },
  rows: [
    { id: "theme", label: "Mode", hint: "Light, dark, or as your device is.", keywords: "theme dark light mode system night day appearance", fields: { group: "general", names: ["theme"] } },
    { id: "palette", label: "Theme", hint: "Colours that are easy on your eyes.", info: "Paper and Sepia are softer and warmer for long reading; Dusk is dim; Midnight is true black for OLED screens; High contrast makes text, borders and focus rings strongest. Every theme keeps text readable (WCAG AA, High contrast AAA) and keeps the colour-vision setting working.", keywords: "theme colours palette appearance dark light eyes contrast glare sepia paper dusk midnight oled black frost cool nord high contrast comfort reading strain", fields: { group: "general", names: ["palette"] } },
    { id: "reduce-glare", label: "Reduce glare", hint: "Gentler extremes, in any theme.", info: "Brings bright whites down and deep blacks up, eases text off pure black or white, and makes colours less saturated. Text stays readable (WCAG AA).", keywords: "glare eyes comfort soft contrast bright saturation theme", fields: { group: "general", names: ["reduceGlare"] } },
    { id: "text-size", label: "Text size", keywords: "font size zoom bigger smaller larger scale text", fields: { group: "general", names: ["fontScale"] } },
    { id: "line-spacing", label: "Line spacing", keywords: "line height spacing density relaxed compact reading", fields: { group: "general", names: ["lineSpacing"] } },
    { id: "accent", label: "Accent colour", keywords: "accent color colour highlight tint theme", fields: { group: "general", names: ["accent"] } },
    { id: "colour-vision", label: "Colour vision", hint: "Keeps status colours apart.", info: "Status, priority and calendar colours are tuned to stay apart for red-green or blue-yellow colour blindness. Priorities, errors and overdue dates also carry marks and icons, whichever you pick.", keywords: "color blind blindness deuteranopia protanopia tritanopia red green blue yellow cvd accessibility contrast", fields: { group: "general", names: ["cvd"] } },
    { id: "week-start", label: "Week starts on", keywords: "week start monday sunday saturday first day calendar", fields: { group: "general", names: ["weekStart"] } },
    { id: "time-format", label: "Time format", keywords: "time clock 12 hour 24 hour am pm format", fields: { group: "general", names: ["timeFormat"] } },
    { id: "date-format", label: "Date format", keywords: "date format iso day month year order", fields: { group: "general", names: ["dateFormat"] } },
    { id: "start-page", label: "Start page", hint: "What Hollyvane opens to.", keywords: "start page home landing open launch default view", fields: { group: "general", names: ["startPage"] } },
  ],
  page: AppearanceSettings,
};
