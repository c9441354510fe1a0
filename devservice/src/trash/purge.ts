import type { Db } from "../db/database.js";
import type { Cells } from "../sync/cells.js";
import type { Clock } from "../util/time.js";

export interface RecordRef {
  type: string;
  id: string;
}

/** The record types the trash lists. */
export const TRASH_TYPES = new Set(["task", "project", "note", "folder"]);
/** Older than this in the trash counts as expired. */
export const EXPIRE_MS = 30 * 86_400_000;

const LINK_FIELDS = ["deleted_at", "purged_at", "parent_id", "folder_id", "task_id"];

interface Rec {
  type: string;
  id: string;
  /** JSON text of `deleted_at`; "null" when live. */
  deletedAt: string;
  purged: boolean;
  parent: string | null;
  folder: string | null;
  task: string | null;
}

type PurgeListener = (accountId: string, purged: RecordRef[]) => void;

/**
 * Deleting for good. A record goes together with what was deleted with it (the same
 * `deleted_at` value): a task's subtasks and their time blocks, a folder's folders and notes.
 * Each purged record gets `purged_at`, its content is scrubbed, and later writes are refused.
 */
export class Purger {
  private readonly listeners = new Set<PurgeListener>();
  private readonly linksStmt;

  constructor(
    db: Db,
    private readonly cells: Cells,
    private readonly now: Clock,
  ) {
    const fields = LINK_FIELDS.map(() => "?").join(", ");
    this.linksStmt = db.prepare<unknown[], { t: string; id: string; f: string; v: string }>(
      `SELECT t, id, f, v FROM cells WHERE account_id = ?
       AND t IN ('task', 'project', 'note', 'folder', 'block') AND f IN (${fields})`,
    );
  }

  /** Later modules (note bodies, attachments) drop what belongs to purged records. */
  onPurged(listener: PurgeListener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  purge(accountId: string, what: RecordRef[] | "all" | "expired"): RecordRef[] {
    const recs = this.load(accountId);
    const key = (type: string, id: string) => `${type}\u0000${id}`;
    const inTrash = (r: Rec | undefined): r is Rec =>
      r !== undefined && TRASH_TYPES.has(r.type) && r.deletedAt !== "null" && !r.purged;

    let roots: Rec[];
    if (what === "all") {
      roots = [...recs.values()].filter(inTrash);
    } else if (what === "expired") {
      const cutoff = this.now() - EXPIRE_MS;
      roots = [...recs.values()].filter((r) => {
        if (!inTrash(r)) return false;
        const at = Number(r.deletedAt);
        return Number.isFinite(at) && at < cutoff;
      });
    } else {
      roots = what.map((ref) => recs.get(key(ref.type, ref.id))).filter(inTrash);
    }

    // What hangs below each record, by link field.
    const below = new Map<string, Rec[]>();
    const link = (parentKey: string, r: Rec) => {
      const list = below.get(parentKey);
      if (list) list.push(r);
      else below.set(parentKey, [r]);
    };
    for (const r of recs.values()) {
      if (r.type === "task" && r.parent) link(key("task", r.parent), r);
      if (r.type === "block" && r.task) link(key("task", r.task), r);
      if (r.type === "folder" && r.parent) link(key("folder", r.parent), r);
      if (r.type === "note" && r.folder) link(key("folder", r.folder), r);
    }

    const chosen = new Map<string, Rec>();
    const queue = [...roots];
    for (const r of roots) chosen.set(key(r.type, r.id), r);
    while (queue.length > 0) {
      const r = queue.pop()!;
      for (const other of below.get(key(r.type, r.id)) ?? []) {
        const k = key(other.type, other.id);
        if (other.purged || other.deletedAt !== r.deletedAt || chosen.has(k)) continue;
        chosen.set(k, other);
        queue.push(other);
      }
    }

    const purged = [...chosen.values()].map((r) => ({ type: r.type, id: r.id }));
    if (purged.length === 0) return [];
    const at = this.now();
    this.cells.write(
      accountId,
      purged.map((r) => ({ t: r.type, id: r.id, f: "purged_at", v: at })),
    );
    for (const listener of this.listeners) listener(accountId, purged);
    return purged;
  }

  private load(accountId: string): Map<string, Rec> {
    const recs = new Map<string, Rec>();
    for (const row of this.linksStmt.iterate(accountId, ...LINK_FIELDS)) {
      const k = `${row.t}\u0000${row.id}`;
      let r = recs.get(k);
      if (!r) {
        r = { type: row.t, id: row.id, deletedAt: "null", purged: false, parent: null, folder: null, task: null };
        recs.set(k, r);
      }
      const text = parseText(row.v);
      if (row.f === "deleted_at") r.deletedAt = row.v;
      else if (row.f === "purged_at") r.purged = row.v !== "null";
      else if (row.f === "parent_id") r.parent = text;
      else if (row.f === "folder_id") r.folder = text;
      else if (row.f === "task_id") r.task = text;
    }
    return recs;
  }
}

function parseText(v: string): string | null {
  try {
    const x = JSON.parse(v) as unknown;
    return typeof x === "string" ? x : null;
  } catch {
    return null;
  }
}
