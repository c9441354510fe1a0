// Templates, routine notes and fresh notes: the pure parts.
export * from "./defaults";
export * from "./variables";
export * from "./routineIds";
export * from "./freshNotes";
export * from "./fromTemplate";
export * from "./seed";
export * from "./routineNotes";
