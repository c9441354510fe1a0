// The data layer's public surface: clock, cells and records, the record
// engine and its React bindings, write hooks, and the store interfaces.
export * from "./cell";
export * from "./clock";
export * from "./record";
export * from "./names";
export * from "./hashId";
export * from "./writeHooks";
export * from "./store";
export * from "./engine";
export * from "./device";
export * from "../../lib/throttle";
export * from "../../bindings/engineContext";
export * from "./settings";
export * from "./undo";
