// Routines and their occurrences. Importing this module registers the
// routines' write hooks with the record engine.
export * from "./routine";
export * from "./ids";
export * from "./occurrence";
export * from "./listing";
export * from "./materialize";
export * from "./hooks";
export * from "./actions";
