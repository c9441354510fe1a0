// Desktop updates: the updater controller, the flush guard it runs before a
// restart, and the pieces that show its state. `UpdatesPanel` is the About
// section's updates row.
export { startUpdater, getUpdater, useUpdater, setUpdateGuard } from "./updater";
export { statusLine, problemText } from "./model/status";
export { updatesApply } from "./model/transitions";
export type { UpdaterState, UpdateGuard, RestartAnswer } from "./model/types";
export { UpdatesPanel } from "./components/UpdatesPanel";
export { RestartButton } from "./components/RestartButton";
export { UpdateNotice } from "./components/UpdateNotice";
export { UpdateNowButton } from "./components/UpdateNowButton";
