// Unsaved text of a task's title or description, parked when the page is
// hidden so that a reload or a closed tab loses nothing: "<task id>.<field>".
import { readKey, removeKey, writeKey } from "../../../../core/storage/access";
import { scopedKey } from "../../../../core/storage/keys";

const NAME = "ticket.drafts";

function readAll(): Record<string, string> {
  try {
    const parsed: unknown = JSON.parse(readKey(scopedKey(NAME)) ?? "{}");
    if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) return {};
    const out: Record<string, string> = {};
    for (const [k, v] of Object.entries(parsed)) if (typeof v === "string") out[k] = v;
    return out;
  } catch {
    return {};
  }
}

function writeAll(drafts: Record<string, string>): void {
  if (Object.keys(drafts).length === 0) removeKey(scopedKey(NAME));
  else writeKey(scopedKey(NAME), JSON.stringify(drafts));
}

export function parkDraft(key: string, text: string): void {
  writeAll({ ...readAll(), [key]: text });
}

/** The parked text for the key, removed from the store; null when none. */
export function takeDraft(key: string): string | null {
  const all = readAll();
  if (!(key in all)) return null;
  const text = all[key]!;
  delete all[key];
  writeAll(all);
  return text;
}
