import type { Db } from "../db/database.js";
import { rasterType } from "../attachments/download.js";
import { isObject, MiB } from "../http/body.js";
import { ApiError, apiError, badRequest } from "../http/errors.js";
import { fromBase64 } from "../util/base64.js";
import { isUuid } from "../util/ids.js";
import type { Clock } from "../util/time.js";

export type FeedbackStatus = "new" | "read" | "done";
export const FEEDBACK_STATUSES: readonly FeedbackStatus[] = ["new", "read", "done"];
const KINDS = new Set(["bug", "idea", "other"]);
/** What the app's dialog records about where the message was written. */
const META_FIELDS = ["version", "platform", "route", "theme", "viewport"] as const;
const MAX_TEXT = 5000;
const MAX_META = 200;
export const MAX_SCREENSHOT = 2 * MiB;
/** Messages are kept this long, then dropped. */
export const FEEDBACK_KEEP_MS = 180 * 86_400_000;

export interface FeedbackItem {
  id: string;
  kind: string;
  email: string | null;
  created_at: number;
  screenshot: { bytes: number } | null;
  status: FeedbackStatus;
  text: string;
  meta: Record<string, string>;
  client: string | null;
}

interface Row {
  id: string;
  account_id: string;
  kind: string;
  text: string;
  meta: string;
  client: string | null;
  created_at: number;
  status: FeedbackStatus;
  shot_bytes: number | null;
  email: string | null;
  deleted_at: number | null;
}

export interface NewFeedback {
  id: string;
  kind: string;
  text: string;
  meta: Record<string, string>;
  screenshot: { bytes: Buffer; type: string } | null;
}

/** The body of POST /feedback, checked; throws the 400 or 413 the app shows as "refused". */
export function readFeedback(body: Record<string, unknown>): NewFeedback {
  if (!isUuid(body.id)) throw badRequest("id must be a UUID");
  if (typeof body.kind !== "string" || !KINDS.has(body.kind)) throw badRequest('kind must be "bug", "idea" or "other"');
  if (typeof body.text !== "string" || body.text.trim() === "") throw badRequest("text is required");
  if (body.text.length > MAX_TEXT) throw badRequest(`text is longer than ${MAX_TEXT} characters`);
  const meta: Record<string, string> = {};
  if (isObject(body.meta)) {
    for (const field of META_FIELDS) {
      const v = body.meta[field];
      if (typeof v === "string" && v !== "") meta[field] = v.slice(0, MAX_META);
    }
  }
  let screenshot: NewFeedback["screenshot"] = null;
  if (body.screenshot !== undefined && body.screenshot !== null) {
    const data = isObject(body.screenshot) ? body.screenshot.data : undefined;
    const bytes = typeof data === "string" ? fromBase64(data) : null;
    if (!bytes) throw badRequest("screenshot.data must be base64");
    if (bytes.length > MAX_SCREENSHOT) throw new ApiError(413, { error: "the screenshot is larger than 2 MiB" });
    const buffer = Buffer.from(bytes);
    // Judged by the bytes themselves: only a PNG or a JPEG is ever served back.
    const type = rasterType(buffer);
    if (type !== "image/png" && type !== "image/jpeg") throw badRequest("the screenshot must be a PNG or JPEG image");
    screenshot = { bytes: buffer, type };
  }
  return { id: body.id, kind: body.kind, text: body.text, meta, screenshot };
}

/** What people sent with "Send feedback", kept for the owner's inbox. */
export class FeedbackStore {
  private readonly s;

  constructor(
    db: Db,
    private readonly now: Clock,
  ) {
    const select = `SELECT f.id, f.account_id, f.kind, f.text, f.meta, f.client, f.created_at, f.status,
        length(f.screenshot) AS shot_bytes, a.email, a.deleted_at
      FROM feedback f JOIN accounts a ON a.id = f.account_id`;
    this.s = {
      owner: db.prepare<[string], { account_id: string }>("SELECT account_id FROM feedback WHERE id = ?"),
      insert: db.prepare(
        `INSERT INTO feedback (id, account_id, kind, text, meta, client, created_at, screenshot, screenshot_type)
         VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)`,
      ),
      list: db.prepare<[], Row>(`${select} ORDER BY f.created_at DESC, f.id`),
      listByStatus: db.prepare<[string], Row>(`${select} WHERE f.status = ? ORDER BY f.created_at DESC, f.id`),
      status: db.prepare("UPDATE feedback SET status = ? WHERE id = ?"),
      remove: db.prepare("DELETE FROM feedback WHERE id = ?"),
      shot: db.prepare<[string], { screenshot: Buffer | null; screenshot_type: string | null }>(
        "SELECT screenshot, screenshot_type FROM feedback WHERE id = ?",
      ),
      countNew: db.prepare<[], { n: number }>("SELECT count(*) AS n FROM feedback WHERE status = 'new'"),
      expire: db.prepare("DELETE FROM feedback WHERE created_at < ?"),
    };
  }

  /**
   * Stores a message once: the app sends again when a reply was lost, so a known id from
   * the same account is a success that changes nothing.
   */
  add(accountId: string, client: string | null, item: NewFeedback): { duplicate: boolean } {
    const owner = this.s.owner.get(item.id);
    if (owner) {
      if (owner.account_id !== accountId) throw apiError(409, "id_taken");
      return { duplicate: true };
    }
    this.s.insert.run(
      item.id,
      accountId,
      item.kind,
      item.text,
      JSON.stringify(item.meta),
      client,
      this.now(),
      item.screenshot?.bytes ?? null,
      item.screenshot?.type ?? null,
    );
    return { duplicate: false };
  }

  list(status: FeedbackStatus | "all"): FeedbackItem[] {
    this.expire();
    const rows = status === "all" ? this.s.list.all() : this.s.listByStatus.all(status);
    return rows.map((r) => ({
      id: r.id,
      kind: r.kind,
      email: r.deleted_at === null ? r.email : null,
      created_at: r.created_at,
      screenshot: r.shot_bytes === null ? null : { bytes: r.shot_bytes },
      status: r.status,
      text: r.text,
      meta: JSON.parse(r.meta) as Record<string, string>,
      client: r.client,
    }));
  }

  exists(id: string): boolean {
    return this.s.owner.get(id) !== undefined;
  }

  setStatus(id: string, status: FeedbackStatus): boolean {
    return this.s.status.run(status, id).changes > 0;
  }

  remove(id: string): boolean {
    return this.s.remove.run(id).changes > 0;
  }

  screenshot(id: string): { bytes: Buffer; type: string } | null {
    const row = this.s.shot.get(id);
    if (!row?.screenshot || !row.screenshot_type) return null;
    return { bytes: row.screenshot, type: row.screenshot_type };
  }

  countNew(): number {
    this.expire();
    return this.s.countNew.get()!.n;
  }

  private expire(): void {
    this.s.expire.run(this.now() - FEEDBACK_KEEP_MS);
  }
}
