// The feedback inbox's items.
import { isObj, num, obj, str, text, toMs, type Obj } from "./read";
import { ownLookup } from "../../../lib/ownLookup";

export type FeedbackStatus = "new" | "read" | "done";

export interface FeedbackItem {
  id: string;
  kind: string;
  email: string | null;
  created_at: number | null;
  screenshot: { bytes: number | null } | null;
  status: FeedbackStatus;
  text: string;
  meta: { version: string | null; platform: string | null; route: string | null; theme: string | null; viewport: string | null };
  client: string | null;
}

export function readFeedback(o: Obj): FeedbackItem {
  const meta = obj(o.meta);
  const status = str(o.status);
  return {
    id: str(o.id) ?? "",
    kind: str(o.kind) ?? "other",
    email: text(o.email),
    created_at: toMs(o.created_at),
    screenshot: isObj(o.screenshot) ? { bytes: num(o.screenshot.bytes) } : null,
    status: status === "new" || status === "done" ? status : "read",
    text: str(o.text) ?? "",
    meta: {
      version: text(meta.version),
      platform: text(meta.platform),
      route: text(meta.route),
      theme: text(meta.theme),
      viewport: text(meta.viewport),
    },
    client: text(o.client),
  };
}

const KINDS: Record<string, string> = { bug: "Bug", idea: "Idea", other: "Other" };

export function kindLabel(kind: string): string {
  return ownLookup(KINDS, kind) ?? kind;
}

export const STATUS_TOASTS: Record<FeedbackStatus, string> = { done: "Marked done", read: "Marked read", new: "Marked new" };

/** Changes one item's status in place; the list keeps it even when the filter no longer matches. */
export function withStatus(items: readonly FeedbackItem[], id: string, status: FeedbackStatus): FeedbackItem[] {
  return items.map((i) => (i.id === id ? { ...i, status } : i));
}
