// Where each project's work-log settings are kept on this device (per account).
import { readKey, writeKey } from "../../../core/storage/access";
import { scopedKey } from "../../../core/storage/keys";
import { readSettings, type WorkLogSettings } from "./ranges";

const settingsKey = (projectId: string): string => scopedKey(`worklog.${projectId}`);

/** The stored settings, or null when this project has none. */
export function storedSettings(projectId: string): WorkLogSettings | null {
  const raw = readKey(settingsKey(projectId));
  if (raw === null) return null;
  try {
    return readSettings(JSON.parse(raw));
  } catch {
    return readSettings(null);
  }
}

export const loadSettings = (projectId: string): WorkLogSettings => storedSettings(projectId) ?? readSettings(null);

export function saveSettings(projectId: string, settings: WorkLogSettings): void {
  writeKey(settingsKey(projectId), JSON.stringify(settings));
}
