// The notes model: views of note and folder records, the folder tree,
// titles, links and their resolution, backlinks, search, tags, task embeds
// and the writes that create, rename, move, trash and restore.
export * from "./views";
export * from "./titles";
export * from "./siblingOrder";
export * from "./tree";
export * from "./links";
export * from "./snippets";
export * from "./backlinks";
export * from "./backlinkStore";
export * from "./ranking";
export * from "./create";
export * from "./rename";
export * from "./moves";
export * from "./trash";
export * from "./taskEmbeds";
export * from "./tags";
export * from "./parseCache";
export * from "./data";
export * from "./settings";
export * from "./openLink";
export * from "./lastNote";
export * from "./taskNote";
