// The `sprint` variable: the sprint running on a date, read straight from
// the sprint records so the notes model needs nothing of the boards.
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive } from "../../../../core/data/record";

/** The name of the sprint running on the date (a shared sprint before one board's, then the latest start), else "". */
export function sprintOnDate(engine: RecordEngine, date: string): string {
  let best: { shared: boolean; start: string; name: string } | null = null;
  for (const record of engine.all("sprint")) {
    if (!isLive(record)) continue;
    const f = record.fields;
    if (typeof f.start !== "string" || typeof f.end !== "string" || f.start > date || f.end < date) continue;
    const shared = f.board_id === "all" || (f.board_id === undefined && record.id.startsWith("sprint-all-"));
    const name = typeof f.name === "string" && f.name.trim() !== "" ? f.name.trim() : "Sprint";
    if (!best || (shared && !best.shared) || (shared === best.shared && f.start > best.start)) best = { shared, start: f.start, name };
  }
  return best?.name ?? "";
}
