// The per-source choice to leave tasks out, remembered on this device.
import { deviceKey, DEVICE_KEYS, readKey, writeKey } from "../../../core/storage";
import type { ImportSourceId } from "./bundle";

const KEY = deviceKey(DEVICE_KEYS.importTasks);

function stored(): Record<string, unknown> {
  try {
    const value: unknown = JSON.parse(readKey(KEY) ?? "null");
    return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

/** Whether tasks are imported from the source: only a stored false turns them off. */
export function importsTasks(source: ImportSourceId): boolean {
  return stored()[source] !== false;
}

export function setImportsTasks(source: ImportSourceId, on: boolean): void {
  const all = stored();
  if (on) delete all[source];
  else all[source] = false;
  writeKey(KEY, JSON.stringify(all));
}
