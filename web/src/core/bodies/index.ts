// Note bodies: collaborative documents per note, saved at once and synced
// with the service. Their React bindings are in src/bindings.
export * from "./docSync";
export * from "./slots";
export * from "./stateVectors";
export * from "./transport";
export * from "./watch";
export * from "./open";
