// The page's way into the desktop shell.
export * from "./bridge";
export * from "./replies";
export * from "./openExternal";
