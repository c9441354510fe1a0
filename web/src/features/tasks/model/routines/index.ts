// Routines and their occurrences, and the write hooks that store an
// occurrence when something touches it (added per engine, see register.ts).
export * from "./routine";
export * from "./ids";
export * from "./occurrence";
export * from "./listing";
export * from "./materialize";
export * from "./hooks";
export * from "./actions";
