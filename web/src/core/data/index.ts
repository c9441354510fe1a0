// The data layer's public surface: clock, cells and records, the record
// engine, write hooks, settings sections, undo and the store interfaces.
// Its React bindings are in src/bindings.
export * from "./cell";
export * from "./clock";
export * from "./record";
export * from "./names";
export * from "./hashId";
export * from "./writeHooks";
export * from "./store";
export * from "./engine";
export * from "./device";
export * from "./settings";
export * from "./undo";
