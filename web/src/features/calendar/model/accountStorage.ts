// The account's local storage by name (the calendar list, the cached
// events); failures and refusals are ignored.
import { readKey, removeKey, scopedKey, writeKey } from "../../../core/storage";

export interface NamedStorage {
  read(name: string): string | null;
  write(name: string, value: string): void;
  remove(name: string): void;
  /** Tells one account's key space from another's. */
  scope(): string;
}

export const accountStorage: NamedStorage = {
  read: (name) => readKey(scopedKey(name)),
  write: (name, value) => {
    writeKey(scopedKey(name), value);
  },
  remove: (name) => removeKey(scopedKey(name)),
  scope: () => scopedKey(""),
};

/** JSON text read back, or null when missing or unreadable. */
export function readJson(storage: NamedStorage, name: string): unknown {
  const text = storage.read(name);
  if (text === null) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}
