// The one-line summary of a change in the scope question.
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive } from "../../../../core/data/record";
import { EFFORT_LABELS } from "../../model/records/effort";
import type { RoutineChanges } from "../../model/routineEdits/changes";

export function describeScopeChange(engine: RecordEngine, c: RoutineChanges): string {
  const parts: string[] = [];
  if (c.title !== undefined) parts.push(`Name → “${c.title}”`);
  if (c.description !== undefined) parts.push("Description changed");
  if (c.priority !== undefined) parts.push(c.priority === 4 ? "Priority → none" : `Priority → P${c.priority}`);
  if (c.projectId !== undefined) {
    const project = c.projectId === null ? undefined : engine.get("project", c.projectId);
    const name = project && isLive(project) && typeof project.fields.name === "string" ? project.fields.name : null;
    parts.push(`Project → ${c.projectId === null ? "Inbox" : (name ?? "a project")}`);
  }
  if (c.effort !== undefined) parts.push(c.effort === null ? "Size → unsized" : `Size → ${EFFORT_LABELS[c.effort]}`);
  if (c.frog !== undefined) parts.push(c.frog ? "Frog on" : "Frog off");
  if (c.noXp !== undefined) parts.push(c.noXp === true ? "XP → No XP" : c.noXp === false ? "XP → Earns XP" : "XP → the default");
  return parts.join(", ");
}
