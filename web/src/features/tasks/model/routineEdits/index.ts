// Routine edits with their three scopes, splits, duplicates and the migration of older repeating tasks.
export * from "./changes";
export * from "./edit";
export * from "./split";
export * from "./duplicate";
export * from "./migrate";
export * from "./watch";
