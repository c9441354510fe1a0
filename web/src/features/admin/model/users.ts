// The users tab's rows: reading them, filtering, the ten sort keys, and the
// order that stays put across reloads of one view.
import { bool, count, isObj, num, obj, str, text, toMs, type Obj } from "./read";
import { ownLookup } from "../../../lib/ownLookup";

export interface UserRow {
  id: string;
  email: string;
  role: string;
  status: string;
  created_at: number | null;
  last_active_at: number | null;
  signup: { source: string | null; medium: string | null; campaign: string | null; ref: string | null } | null;
  devices: number;
  tasks: number;
  notes: number;
  events: number;
  db_bytes: number;
  att_bytes: number;
  google: { connected: boolean; needs_reauth: boolean };
  worst_job: { kind: string; last_error: string | null } | null;
}

export function readUser(o: Obj): UserRow {
  const signup = isObj(o.signup) ? o.signup : null;
  const google = obj(o.google);
  const job = isObj(o.worst_job) ? o.worst_job : null;
  return {
    id: str(o.id) ?? "",
    email: str(o.email) ?? "",
    role: str(o.role) ?? "",
    status: str(o.status) ?? "active",
    created_at: toMs(o.created_at),
    last_active_at: toMs(o.last_active_at),
    signup: signup
      ? { source: text(signup.source), medium: text(signup.medium), campaign: text(signup.campaign), ref: text(signup.ref) }
      : null,
    devices: typeof o.devices === "number" ? count(o.devices) : 0,
    tasks: count(o.tasks),
    notes: count(o.notes),
    events: count(o.events),
    db_bytes: count(o.db_bytes),
    att_bytes: count(o.att_bytes),
    google: { connected: bool(google.connected), needs_reauth: bool(google.needs_reauth) },
    worst_job: job ? { kind: str(job.kind) ?? "", last_error: str(job.last_error) } : null,
  };
}

/** Disabled, Google needing a reconnect, or a failing job. */
export function needsAttention(u: UserRow): boolean {
  return u.status === "disabled" || u.google.needs_reauth || u.worst_job !== null;
}

export type StatusFilter = "all" | "attention" | "active" | "disabled" | "deleted";

export const STATUS_FILTERS: readonly { value: StatusFilter; label: string }[] = [
  { value: "all", label: "All users" },
  { value: "attention", label: "Needs attention" },
  { value: "active", label: "Active" },
  { value: "disabled", label: "Disabled" },
  { value: "deleted", label: "Deleted" },
];

export function filterUsers(rows: readonly UserRow[], textFilter: string, status: StatusFilter): UserRow[] {
  const needle = textFilter.trim().toLowerCase();
  return rows.filter((u) => {
    if (needle && !u.email.toLowerCase().includes(needle)) return false;
    if (status === "all") return u.status !== "deleted";
    if (status === "attention") return u.status !== "deleted" && needsAttention(u);
    return u.status === status;
  });
}

export type SortKey = "email" | "status" | "created_at" | "source" | "last_active_at" | "devices" | "items" | "storage" | "google" | "job";
export type Direction = "asc" | "desc";

const STATUS_RANK: Record<string, number> = { active: 0, disabled: 1, deleted: 2 };

export const SORTS: readonly { key: SortKey; label: string; direction: Direction; value: (u: UserRow) => number | string }[] = [
  { key: "email", label: "Email", direction: "asc", value: (u) => u.email.toLowerCase() },
  { key: "status", label: "Status", direction: "asc", value: (u) => ownLookup(STATUS_RANK, u.status) ?? 3 },
  { key: "created_at", label: "Joined", direction: "desc", value: (u) => u.created_at ?? 0 },
  { key: "source", label: "Came from", direction: "asc", value: (u) => (u.signup?.source ?? "").toLowerCase() },
  { key: "last_active_at", label: "Last active", direction: "desc", value: (u) => u.last_active_at ?? -1 },
  { key: "devices", label: "Devices", direction: "desc", value: (u) => u.devices },
  { key: "items", label: "Tasks · notes · events", direction: "desc", value: (u) => u.tasks + u.notes + u.events },
  { key: "storage", label: "Data + files", direction: "desc", value: (u) => u.db_bytes + u.att_bytes },
  { key: "google", label: "Google", direction: "desc", value: (u) => (u.google.needs_reauth ? 2 : u.google.connected ? 0 : 1) },
  { key: "job", label: "Worst job", direction: "desc", value: (u) => (u.worst_job ? 1 : 0) },
];

export function sortOf(key: SortKey) {
  return SORTS.find((s) => s.key === key)!;
}

/** Sorted by the key in the direction; ties by e-mail address in locale order. */
export function sortUsers(rows: readonly UserRow[], key: SortKey, direction: Direction): UserRow[] {
  const value = sortOf(key).value;
  const sign = direction === "asc" ? 1 : -1;
  return [...rows].sort((a, b) => {
    const va = value(a);
    const vb = value(b);
    const c = typeof va === "number" && typeof vb === "number" ? va - vb : String(va).localeCompare(String(vb));
    return c !== 0 ? c * sign : a.email.localeCompare(b.email);
  });
}

export interface View {
  key: SortKey;
  direction: Direction;
  status: StatusFilter;
  text: string;
}

export interface RememberedOrder {
  view: string;
  ids: string[];
}

export function viewId(v: View): string {
  return JSON.stringify([v.key, v.direction, v.status, v.text]);
}

/**
 * The rows to show. While the view is the one remembered, rows keep their
 * places (an action reloads the data, and a disabled row should not jump):
 * rows that are gone drop out and new rows go to the end. A new view sorts afresh.
 */
export function stableRows(
  rows: readonly UserRow[],
  view: View,
  remembered: RememberedOrder | null,
): { rows: UserRow[]; order: RememberedOrder } {
  const id = viewId(view);
  const sorted = sortUsers(filterUsers(rows, view.text, view.status), view.key, view.direction);
  if (!remembered || remembered.view !== id) return { rows: sorted, order: { view: id, ids: sorted.map((u) => u.id) } };
  const byId = new Map(sorted.map((u) => [u.id, u]));
  const kept = remembered.ids.filter((x) => byId.has(x)).map((x) => byId.get(x)!);
  const seen = new Set(remembered.ids);
  const added = sorted.filter((u) => !seen.has(u.id));
  const out = [...kept, ...added];
  return { rows: out, order: { view: id, ids: out.map((u) => u.id) } };
}

/** After trimming: no spaces or at signs, an at sign, then the same with a dot inside. */
export function isEmailAddress(value: string): boolean {
  return /^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(value.trim());
}

/** The typed confirmation matches when it equals the address, ignoring case and surrounding spaces. */
export function typedMatches(typed: string, address: string): boolean {
  return address !== "" && typed.trim().toLowerCase() === address.toLowerCase();
}

export interface AllowlistEntry {
  email: string;
  note: string;
  added_at: number | null;
  signed_up_user_id: string | null;
}

export function readAllowlistEntry(o: Obj): AllowlistEntry {
  return { email: str(o.email) ?? "", note: str(o.note) ?? "", added_at: toMs(o.added_at), signed_up_user_id: text(o.signed_up_user_id) };
}

export type InviteDecision =
  | { kind: "invalid" }
  | { kind: "already"; entry: AllowlistEntry }
  | { kind: "add"; email: string; note: string; listed: boolean };

/**
 * What submitting the invite form does: refuse an address that isn't one;
 * for an address already listed only tell so when the note is empty or the
 * same as the stored one; otherwise send it (which updates a changed note).
 */
export function decideInvite(emailInput: string, noteInput: string, list: readonly AllowlistEntry[]): InviteDecision {
  const email = emailInput.trim().toLowerCase();
  if (!isEmailAddress(email)) return { kind: "invalid" };
  const note = noteInput.trim();
  const entry = list.find((e) => e.email.toLowerCase() === email);
  if (entry && (note === "" || note === entry.note)) return { kind: "already", entry };
  return { kind: "add", email, note, listed: entry !== undefined };
}

export interface WaitlistEntry {
  email: string;
  reason: string;
  added_at: number | null;
  user_id: string | null;
  invited: boolean;
}

export function readWaitlistEntry(o: Obj): WaitlistEntry {
  return { email: str(o.email) ?? "", reason: str(o.reason) ?? "", added_at: toMs(o.added_at), user_id: text(o.user_id), invited: bool(o.invited) };
}

const REASONS: Record<string, string> = {
  capacity: "at capacity",
  paused: "sign-ups paused",
  google: "Google’s page",
  invite: "not invited",
};

export function reasonLabel(reason: string): string {
  return ownLookup(REASONS, reason) ?? reason;
}

export interface TrashEntry {
  user_id: string;
  email: string | null;
  deleted_at: number | null;
  bytes: number | null;
  purge_at: number | null;
}

export function readTrashEntry(o: Obj): TrashEntry {
  return { user_id: str(o.user_id) ?? "", email: text(o.email), deleted_at: toMs(o.deleted_at), bytes: num(o.bytes), purge_at: toMs(o.purge_at) };
}

/** The title of the "Came from" cell: what is known of the sign-up, or why nothing is. */
export function signupTitle(u: UserRow): string {
  const s = u.signup;
  if (!s) return "Not recorded (joined before sign-up sources were kept)";
  return [s.source, s.medium && `medium ${s.medium}`, s.campaign && `campaign ${s.campaign}`, s.ref && `via ${s.ref}`].filter(Boolean).join(" · ");
}
