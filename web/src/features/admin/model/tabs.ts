// The console's tabs, in order, and the background jobs' names.
import { ownLookup } from "../../../lib/ownLookup";

export type TabValue = "overview" | "traffic" | "search" | "allowlist" | "users" | "jobs" | "errors" | "feedback" | "audit";

export interface Tab {
  value: TabValue;
  label: string;
  short: string;
}

export const TABS: readonly Tab[] = [
  { value: "overview", label: "Overview", short: "Overview" },
  { value: "traffic", label: "Traffic", short: "Traffic" },
  { value: "search", label: "Search", short: "Search" },
  { value: "allowlist", label: "Allowlist", short: "Allow" },
  { value: "users", label: "Users", short: "Users" },
  { value: "jobs", label: "Jobs", short: "Jobs" },
  { value: "errors", label: "Errors", short: "Errors" },
  { value: "feedback", label: "Feedback", short: "Inbox" },
  { value: "audit", label: "Audit log", short: "Audit" },
];

/** The tab named by the query value; a missing or unknown one is the overview. */
export function tabOf(value: string | null): TabValue {
  return TABS.find((t) => t.value === value)?.value ?? "overview";
}

const JOB_KINDS: Record<string, string> = {
  export: "Notes export",
  backup: "Backup",
  calendar: "Calendar sync",
  upload: "Uploads",
};

export function jobLabel(kind: string): string {
  return ownLookup(JOB_KINDS, kind) ?? kind;
}

export function privacyNote(tab: TabValue): string {
  if (tab === "feedback") return "Feedback is what people chose to send: their words, the details they kept, and a screenshot if they added one.";
  if (tab === "traffic" || tab === "search")
    return "Totals only: visitors aren’t identified, and sign-ups are counted per source, never shown one by one.";
  return "Counts, sizes and statuses only: no one’s tasks, notes, events or files are shown here.";
}
