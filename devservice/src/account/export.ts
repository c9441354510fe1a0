// The account export: one ZIP of everything in the account (notes as
// Markdown in their folders, every record as JSON, tasks also as CSV, and
// the attached files), fetched once from a short-lived path that needs no
// credentials.
import { randomBytes } from "node:crypto";
import type { Attachments } from "../attachments/store.js";
import type { NoteBodies } from "../notes/bodies.js";
import type { Cells } from "../sync/cells.js";
import type { Clock } from "../util/time.js";
import { writeZip, type ZipEntry } from "./zipWriter.js";

/** One export per account every 10 minutes. */
export const EXPORT_EVERY_MS = 600_000;
/** How long the download path works. */
export const EXPORT_LINK_MS = 600_000;

type Fields = Record<string, unknown>;

/** Every record of the account by type, then id, with its fields. */
function recordsOf(cells: Cells, accountId: string): Map<string, Map<string, Fields>> {
  const out = new Map<string, Map<string, Fields>>();
  for (const c of cells.all(accountId)) {
    let value: unknown;
    try {
      value = JSON.parse(c.v);
    } catch {
      value = null;
    }
    const type = out.get(c.t) ?? new Map<string, Fields>();
    out.set(c.t, type);
    const record = type.get(c.id) ?? {};
    record[c.f] = value;
    type.set(c.id, record);
  }
  return out;
}

/** A file or folder name that every system can hold. */
export function safeName(name: unknown, fallback: string): string {
  const text = typeof name === "string" ? name : "";
  // eslint-disable-next-line no-control-regex
  const clean = text.replace(/[\u0000-\u001f\u007f/\\:*?"<>|]/g, " ").replace(/\s+/g, " ").trim().replace(/^\.+/, "");
  return (clean || fallback).slice(0, 120);
}

function csvCell(v: unknown): string {
  const s = v === null || v === undefined ? "" : typeof v === "string" ? v : JSON.stringify(v);
  return /[",\n\r]/.test(s) ? `"${s.replace(/"/g, '""')}"` : s;
}

const TASK_COLUMNS = ["id", "title", "description", "project_id", "parent_id", "due", "priority", "done", "done_at", "status"];

/** The archive of the account as it is at `at` (ms), the time its entries carry. */
export async function buildExport(
  d: { cells: Cells; bodies: NoteBodies; attachments: Attachments },
  accountId: string,
  at: number,
): Promise<Buffer> {
  const records = recordsOf(d.cells, accountId);
  const live = (r: Fields): boolean => r.deleted_at === null || r.deleted_at === undefined;
  const entries: ZipEntry[] = [];

  const folders = records.get("folder") ?? new Map<string, Fields>();
  const folderPath = (id: unknown, depth = 0): string => {
    if (typeof id !== "string" || depth > 64) return "";
    const f = folders.get(id);
    if (!f || !live(f)) return "";
    const parent = folderPath(f.parent_id, depth + 1);
    return `${parent}${safeName(f.name, "Untitled")}/`;
  };
  const taken = new Set<string>();
  for (const [id, note] of records.get("note") ?? []) {
    if (!live(note)) continue;
    const base = `notes/${folderPath(note.folder_id)}${safeName(note.title, "Untitled")}`;
    let path = `${base}.md`;
    for (let n = 2; taken.has(path.toLowerCase()); n++) path = `${base} ${n}.md`;
    taken.add(path.toLowerCase());
    entries.push({ name: path, data: Buffer.from(d.bodies.text(accountId, id) ?? "", "utf8") });
  }

  for (const [type, byId] of [...records].sort(([a], [b]) => a.localeCompare(b))) {
    const list = [...byId].map(([id, fields]) => ({ id, ...fields }));
    entries.push({ name: `records/${safeName(type, "records")}.json`, data: Buffer.from(`${JSON.stringify(list, null, 2)}\n`, "utf8") });
  }

  const tasks = [...(records.get("task") ?? [])].filter(([, t]) => live(t));
  const rows = [TASK_COLUMNS.join(","), ...tasks.map(([id, t]) => TASK_COLUMNS.map((c) => csvCell(c === "id" ? id : t[c])).join(","))];
  entries.push({ name: "tasks.csv", data: Buffer.from(`${rows.join("\r\n")}\r\n`, "utf8") });

  for (const file of d.attachments.list(accountId)) {
    if (!file.stored) continue;
    const chunks: Buffer[] = [];
    for await (const chunk of d.attachments.open(accountId, file.hash)) chunks.push(Buffer.from(chunk as Buffer));
    entries.push({ name: `files/${file.hash}`, data: Buffer.concat(chunks) });
  }
  entries.push({
    name: "README.txt",
    data: Buffer.from("Your Hollyvane account: notes as Markdown in notes/, every record as JSON in records/, tasks also in tasks.csv, and attached files in files/ by their SHA-256.\n", "utf8"),
  });
  return writeZip(entries, at);
}

interface Ready {
  accountId: string;
  expires: number;
  bytes: Buffer;
}

/** The exports made and their download paths. */
export class Exports {
  private readonly ready = new Map<string, Ready>();
  private readonly last = new Map<string, number>();

  constructor(private readonly now: Clock) {}

  /** Seconds until the account may export again, or 0. */
  waitFor(accountId: string): number {
    const at = this.last.get(accountId);
    if (at === undefined) return 0;
    return Math.max(0, Math.ceil((at + EXPORT_EVERY_MS - this.now()) / 1000));
  }

  add(accountId: string, bytes: Buffer): { token: string; expires: number } {
    this.expire();
    const token = randomBytes(24).toString("base64url");
    const expires = this.now() + EXPORT_LINK_MS;
    this.ready.set(token, { accountId, expires, bytes });
    this.last.set(accountId, this.now());
    return { token, expires };
  }

  take(token: string): Buffer | null {
    this.expire();
    return this.ready.get(token)?.bytes ?? null;
  }

  private expire(): void {
    const now = this.now();
    for (const [token, r] of this.ready) if (r.expires <= now) this.ready.delete(token);
  }
}
