// The audit log: its entries, their labels and names, and the paging that
// fills the view when only views (which are hidden) came back.
import { isObj, str, text, toMs, type Obj } from "./read";
import { ownLookup } from "../../../lib/ownLookup";

export const AUDIT_PAGE = 50;
/** Automatic filling stops once this many entries are loaded… */
export const FILL_LOADED = 250;
/** …or this many are visible. */
export const FILL_VISIBLE = 10;

export interface AuditEntry {
  id: string;
  at: number | null;
  actor: string | null;
  action: string;
  target: string | null;
  detail: string | null;
}

export function readAuditEntry(o: Obj): AuditEntry {
  const id = o.id;
  return {
    id: typeof id === "number" ? String(id) : (str(id) ?? ""),
    at: toMs(o.at),
    actor: text(o.actor),
    action: str(o.action) ?? "",
    target: text(o.target),
    detail: text(o.detail),
  };
}

const ACTIONS: Record<string, string> = {
  "admin.view": "Looked at a user",
  "allowlist.add": "Invited",
  "allowlist.remove": "Removed an invite",
  "waitlist.remove": "Removed from the waitlist",
  "user.create": "Signed up",
  "user.disable": "Disabled",
  "user.enable": "Enabled",
  "user.signout": "Signed out everywhere",
  "user.delete": "Deleted",
  "account.export": "Exported their data",
  "user.reauth": "Signed in again to delete",
  "device.revoke": "Signed out a device",
  "job.retry": "Retried a job",
  "trash.purge": "Deleted data for good",
};

export function actionLabel(action: string): { label: string; danger: boolean } {
  return { label: ownLookup(ACTIONS, action) ?? action, danger: action === "user.delete" || action === "trash.purge" };
}

/** None "–", "system", a user's address when the users list has it, else the id. */
export function nameOf(id: string | null, emails: ReadonlyMap<string, string>): string {
  if (id === null) return "–";
  if (id === "system") return "system";
  return emails.get(id) ?? id;
}

export interface Paging {
  first: AuditEntry[];
  extra: AuditEntry[];
  exhausted: boolean;
  /** A page load is running. */
  loading: boolean;
  /** The last page load failed. */
  failed: boolean;
}

export function startPaging(first: readonly unknown[]): Paging {
  const entries = first.filter(isObj).map(readAuditEntry);
  return { first: entries, extra: [], exhausted: entries.length < AUDIT_PAGE, loading: false, failed: false };
}

export function loaded(p: Paging): AuditEntry[] {
  return [...p.first, ...p.extra];
}

export function visibleEntries(p: Paging, showViews: boolean): AuditEntry[] {
  const all = loaded(p);
  return showViews ? all : all.filter((e) => e.action !== "admin.view");
}

/** The id to ask for the next page with; null when no next page may be asked for now. */
export function nextBefore(p: Paging): string | null {
  if (p.loading || p.exhausted) return null;
  const all = loaded(p);
  return all.length > 0 ? all[all.length - 1]!.id : null;
}

/** Whether to fetch the next page at once, without anyone pressing "Load more". */
export function shouldFill(p: Paging, showViews: boolean): boolean {
  if (showViews || p.failed || nextBefore(p) === null) return false;
  return visibleEntries(p, false).length < FILL_VISIBLE && loaded(p).length < FILL_LOADED;
}

export function pageArrived(p: Paging, page: readonly unknown[]): Paging {
  const entries = page.filter(isObj).map(readAuditEntry);
  return { ...p, extra: [...p.extra, ...entries], exhausted: entries.length < AUDIT_PAGE, loading: false, failed: false };
}
