// The application's states: exactly one at a time, held by `App`.
import type { Me } from "../../core/api/service";
import type { RecordEngine } from "../../core/data/engine";
import type { PairReason } from "../pairing/PairScreen";
import type { StorageLocation } from "../../core/storage/names";
import type { Attachments, NoteBodies } from "./adapters";

export const OFFLINE_START_MESSAGE =
  "This device hasn’t synced yet, so there’s nothing to show offline. Hollyvane opens as soon as the server is reachable.";

/** What the ready state knows of the desktop's pairing. */
export interface DesktopSummary {
  serverUrl: string;
  deviceName: string;
  accountEmail: string | null;
}

export interface ReadyState {
  state: "ready";
  /** The `/me` reply, or null when the service was unreachable. */
  me: Me | null;
  engine: RecordEngine;
  bodies: NoteBodies | null;
  attachments: Attachments | null;
  desktop: DesktopSummary | null;
  location: StorageLocation;
}

export type AppState =
  | { state: "loading" }
  | { state: "login"; error?: "account_deleted" }
  | { state: "update" }
  | { state: "pair"; reason: PairReason; serverUrl: string | null; deviceName: string; hasLocalData: boolean }
  | { state: "error"; message: string; offline?: true }
  | ReadyState;

export function offlineStart(): AppState {
  return { state: "error", message: OFFLINE_START_MESSAGE, offline: true };
}
