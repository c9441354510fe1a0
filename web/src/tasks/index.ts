// The tasks model: order keys, task and project records, blocks, recurrence,
// routines with their occurrences and write hooks, and routine edits.
// Importing it registers the routines' write hooks with the record engine.
export * from "./orderKeys";
export * from "./recurrence";
export * from "./records/effort";
export * from "./records/reminders";
export * from "./records/task";
export * from "./records/project";
export * from "./records/settings";
export * from "./records/queries";
export * from "./records/tree";
export * from "./records/columns";
export * from "./records/taskFields";
export * from "./blocks/block";
export * from "./blocks/blockWrites";
export * from "./liveTree";
export * from "./routines";
export * from "./routineEdits";
export * from "./writes/create";
export * from "./writes/completion";
export * from "./writes/structure";
export * from "./writes/trash";
export * from "./writes/properties";
export * from "./writes/projects";
export { engineToday } from "./engineAccess";
