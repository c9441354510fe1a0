// What the graph reads from the tasks feature and the attachment records.
import type { RecordEngine } from "../../../core/data/engine";
import { PROJECT_COLOURS } from "../../../lib/theme/palettes";
export { liveProjects, liveTasks } from "../../tasks";

/** The name an attachment's record gives it, when there is a record with a name. */
export function attachmentRecordName(engine: RecordEngine, hash: string): string | undefined {
  const name = engine.get("attachment", hash)?.fields.name;
  return typeof name === "string" && name.trim() !== "" ? name : undefined;
}

export const PROJECT_COLOURS_INDEX = (key: string): number => Math.max(0, PROJECT_COLOURS.findIndex((c) => c.key === key));
