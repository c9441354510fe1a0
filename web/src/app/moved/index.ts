// A service that moved to another address: verified and followed on the
// desktop; in a browser, pending changes are saved and the user is taken there.
export * from "./validMovedTo";
export * from "./check";
export * from "./follow";
export * from "./arrival";
export * from "./address";
export * from "./handoff";
export * from "./watcher";
export * from "./drain";
export { MoveDialog } from "./MoveDialog";
export { ArrivedNotice, MovedNotice, useMoveRedirect } from "./notices";
