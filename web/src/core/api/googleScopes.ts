// What stops working while Google is connected without the calendar or Drive
// scope: the banner and the account's Google row say it in the same words.

const MISSING_TEXT: Readonly<Record<"both" | "calendar" | "drive", string>> = {
  both: "Google Calendar and Drive weren’t shared with Hollyvane, so your calendar, Drive backups and file uploads to Drive are paused. Everything else works.",
  calendar: "Google Calendar wasn’t shared with Hollyvane, so your calendar isn’t shown or updated. Everything else works.",
  drive: "Google Drive wasn’t shared with Hollyvane, so Drive backups, the Markdown copy and file uploads to Drive are paused. Everything else works.",
};

/** The text for the missing scopes, or null when neither calendar nor Drive is missing. */
export function missingScopesText(missing: readonly string[]): string | null {
  const calendar = missing.includes("calendar");
  const drive = missing.includes("drive");
  if (!calendar && !drive) return null;
  return MISSING_TEXT[calendar && drive ? "both" : calendar ? "calendar" : "drive"];
}
