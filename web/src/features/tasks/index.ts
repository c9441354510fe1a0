// The tasks model: order keys, task and project records, blocks, recurrence,
// routines with their occurrences and write hooks, and routine edits.
// Importing it registers the routines' write hooks with the record engine.
export * from "../../lib/orderKeys";
export * from "./model/recurrence";
export * from "./model/records/effort";
export * from "./model/records/reminders";
export * from "./model/records/task";
export * from "./model/records/project";
export * from "./model/records/settings";
export * from "./model/records/queries";
export * from "./model/records/tree";
export * from "./model/records/columns";
export * from "./model/records/taskFields";
export * from "./model/blocks/block";
export * from "./model/blocks/blockWrites";
export * from "./model/liveTree";
export * from "./model/routines";
export * from "./model/routineEdits";
export * from "./model/writes/create";
export * from "./model/writes/completion";
export * from "./model/writes/structure";
export * from "./model/writes/trash";
export * from "./model/writes/properties";
export * from "./model/writes/projects";
export { engineToday } from "./model/engineAccess";
