// Carries local keys over from the former product name to the current prefix.
import { allKeys, localStore, removeKey, sessionStore, writeKey } from "./access";
import { DEVICE_KEYS, deviceKey } from "./keys";
import { parseObject } from "./accounts";

const PREFIXES: [string, string][] = [
  ["plosk.", "hollyvane."],
  ["plosk-", "hollyvane-"],
  ["plosk_", "hollyvane_"],
];

const ACCOUNTS_KEY = deviceKey(DEVICE_KEYS.accounts);
const ERROR_OUTBOX_KEY = deviceKey(DEVICE_KEYS.errorOutbox);

function parseArray(text: string | null): unknown[] {
  if (text === null) return [];
  try {
    const value: unknown = JSON.parse(text);
    return Array.isArray(value) ? value : [];
  } catch {
    return [];
  }
}

/** The value the current key should hold, given the old value and the present one. */
function merged(key: string, old: string, present: string | null): string | null {
  if (present === null) return old;
  if (key === ACCOUNTS_KEY) return JSON.stringify({ ...parseObject(old), ...parseObject(present) });
  if (key === ERROR_OUTBOX_KEY) {
    const seen = new Set<string>();
    const items: unknown[] = [];
    for (const item of [...parseArray(present), ...parseArray(old)]) {
      const text = JSON.stringify(item);
      if (seen.has(text)) continue;
      seen.add(text);
      items.push(item);
    }
    return JSON.stringify(items);
  }
  return present;
}

function migrate(storage: Storage | null): void {
  if (!storage) return;
  try {
    const keys = allKeys(storage);
    for (const key of keys) {
      if (key === "undefined") {
        removeKey(key, storage);
        continue;
      }
      const prefix = PREFIXES.find(([former]) => key.startsWith(former));
      if (!prefix) continue;
      const target = prefix[1] + key.slice(prefix[0].length);
      const old = storage.getItem(key);
      if (old !== null) {
        const present = storage.getItem(target);
        const next = merged(target, old, present);
        if (next !== null && next !== present) {
          if (!writeKey(target, next, storage)) {
            // Storage full: the old copy makes room for the new one. Should
            // even that fail, the old copy goes back, so nothing is lost.
            storage.removeItem(key);
            if (!writeKey(target, next, storage)) {
              storage.setItem(key, old);
              return;
            }
          }
        }
      }
      storage.removeItem(key);
    }
  } catch {
    /* stop this storage's pass; the next page tries again */
  }
}

/** Moves every former-name key of local and then session storage to the current prefix. */
export function migrateFormerKeys(): void {
  migrate(localStore());
  migrate(sessionStore());
}
