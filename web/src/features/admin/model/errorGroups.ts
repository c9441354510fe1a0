// The errors and jobs tabs: error groups, their kinds and versions, and failing jobs.
import { asList, count, isObj, str, text, toMs, type Obj } from "./read";
import { compareClients } from "./overview";

export interface ErrorGroup {
  fingerprint: string;
  kind: string;
  route: string | null;
  message: string;
  stack: string | null;
  platform: string | null;
  first_seen: number | null;
  last_seen: number | null;
  resolved_at: number | null;
  reopened_at: number | null;
  count: number;
  users: number;
  emails: string[];
  versions: { client: string | null; count: number }[];
}

export function readErrorGroup(o: Obj): ErrorGroup {
  return {
    fingerprint: str(o.fingerprint) ?? "",
    kind: str(o.kind) ?? "",
    route: text(o.route),
    message: str(o.message) ?? "",
    stack: text(o.stack),
    platform: text(o.platform),
    first_seen: toMs(o.first_seen),
    last_seen: toMs(o.last_seen),
    resolved_at: toMs(o.resolved_at),
    reopened_at: toMs(o.reopened_at),
    count: count(o.count),
    users: count(o.users),
    emails: asList(o.emails).filter((e): e is string => typeof e === "string"),
    versions: asList(o.versions)
      .filter(isObj)
      .map((v) => ({ client: text(v.client), count: count(v.count) })),
  };
}

export const ERROR_KINDS = [
  { value: "crash", label: "Crash", icon: "alert" },
  { value: "unhandled", label: "Unhandled", icon: "warning" },
  { value: "sync", label: "Sync", icon: "sync" },
  { value: "job", label: "Job", icon: "clock" },
  { value: "server", label: "Server", icon: "server" },
] as const;

export function errorKind(kind: string): { label: string; icon: string; bad: boolean } {
  const known = ERROR_KINDS.find((k) => k.value === kind);
  return { label: known?.label ?? kind, icon: known?.icon ?? "alert", bad: kind === "crash" || kind === "server" };
}

/** Every client text of any group, without empties, in client-version order. */
export function versionChoices(groups: readonly ErrorGroup[]): string[] {
  const all = new Set<string>();
  for (const g of groups) for (const v of g.versions) if (v.client) all.add(v.client);
  return [...all].sort(compareClients);
}

export function filterGroups(groups: readonly ErrorGroup[], kind: string, version: string): ErrorGroup[] {
  return groups.filter((g) => (kind === "" || g.kind === kind) && (version === "" || g.versions.some((v) => v.client === version)));
}

/** Up to three versions, and how many more there are. */
export function shownVersions(group: ErrorGroup): { shown: ErrorGroup["versions"]; more: number } {
  return { shown: group.versions.slice(0, 3), more: Math.max(0, group.versions.length - 3) };
}

/** "a@x, b@x and 9 more", or "none known". */
export function peopleText(group: ErrorGroup): string {
  if (group.emails.length === 0) return "none known";
  const more = group.users - group.emails.length;
  return `${group.emails.join(", ")}${more > 0 ? ` and ${more} more` : ""}`;
}

export interface FailingJob {
  user_id: string;
  email: string | null;
  kind: string;
  fail_count: number;
  last_ok_at: number | null;
  due_at: number | null;
  last_error: string | null;
}

export function readFailingJob(o: Obj): FailingJob {
  return {
    user_id: str(o.user_id) ?? "",
    email: text(o.email),
    kind: str(o.kind) ?? "",
    fail_count: count(o.fail_count),
    last_ok_at: toMs(o.last_ok_at),
    due_at: toMs(o.due_at),
    last_error: text(o.last_error),
  };
}

/** Most failures first. */
export function orderJobs(jobs: readonly FailingJob[]): FailingJob[] {
  return [...jobs].sort((a, b) => b.fail_count - a.fail_count);
}
