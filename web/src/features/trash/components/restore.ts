// Bringing a trash item back, and where its toast's "Open" goes.
import type { RecordEngine } from "../../../core/data/engine";
import { restoreFolder } from "../../notes";
import { restoreTask } from "../../tasks";
import type { TrashItem } from "../model/items";

/** Restores the item the way its type asks: a folder with its contents, a task with its cascade. */
export async function restoreItem(engine: RecordEngine, item: Pick<TrashItem, "type" | "id">): Promise<void> {
  if (item.type === "folder") await restoreFolder(engine, item.id);
  else if (item.type === "task") await restoreTask(engine, item.id);
  else await engine.restore(item.type, item.id);
}

/** The route that shows the item once restored; null for a task, which opens in its sheet. */
export function openPathOf(item: Pick<TrashItem, "type" | "id">): string | null {
  if (item.type === "note") return `/notes/${encodeURIComponent(item.id)}`;
  if (item.type === "folder") return "/notes";
  if (item.type === "project") return `/project/${encodeURIComponent(item.id)}`;
  return null;
}
