// Cell sync with the service, its live triggers, the restore watcher and the
// desktop's flush before an update.
export { syncState, subscribeSyncState, INITIAL_SYNC_STATE, type SyncState, type SyncStatus, type Hold } from "./state";
export * from "./quarantine";
export * from "./holds";
export * from "./replies";
export * from "./transport";
export * from "./status";
export * from "./client";
export * from "./restores";
export * from "./seams";
export * from "./socketUrl";
export * from "./calendarNotices";
export * from "./live";
export * from "../stores/writes";
export * from "./flush";
