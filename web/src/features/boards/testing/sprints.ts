// Small record writers for the sprint tests.
import type { RecordEngine } from "../../../core/data/engine";
import { liveTask, type Task } from "../../tasks";
import { SPRINT_TYPE, toSprint, type Sprint } from "../model/sprints/record";

export const SPRINT_NOW = Date.UTC(2025, 2, 5, 12);

export async function writeTask(engine: RecordEngine, id: string, fields: Record<string, unknown> = {}): Promise<Task> {
  await engine.set("task", id, { title: id, order: id, created_at: SPRINT_NOW, deleted_at: null, done: false, ...fields });
  return liveTask(engine, id)!;
}

export async function writeSprint(engine: RecordEngine, id: string, fields: Record<string, unknown>): Promise<Sprint> {
  await engine.set(SPRINT_TYPE, id, { board_id: "all", name: id, goal: "", closed_at: null, created_at: SPRINT_NOW, deleted_at: null, ...fields });
  return sprintOf(engine, id);
}

export const sprintOf = (engine: RecordEngine, id: string): Sprint => toSprint(engine.get(SPRINT_TYPE, id)!);

export async function writeProject(engine: RecordEngine, id: string, fields: Record<string, unknown> = {}): Promise<string> {
  await engine.set("project", id, { name: id, order: id, created_at: SPRINT_NOW, deleted_at: null, ...fields });
  return id;
}
