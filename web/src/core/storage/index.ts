// Device-local storage: key names and scoping, the accounts on this browser,
// database names, and the carry-over from the former product name.
export * from "./access";
export * from "./keys";
export * from "./accounts";
export * from "./names";
export * from "./databases";
export * from "./formerKeys";
