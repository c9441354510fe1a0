// Guarded access to the browser's storages: a browser that refuses them
// (privacy settings, full disk) makes reads return nothing and writes do nothing.

export function localStore(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export function sessionStore(): Storage | null {
  try {
    return globalThis.sessionStorage ?? null;
  } catch {
    return null;
  }
}

export function readKey(key: string, storage: Storage | null = localStore()): string | null {
  try {
    return storage ? storage.getItem(key) : null;
  } catch {
    return null;
  }
}

/** Writes a key; false when the storage refused. */
export function writeKey(key: string, value: string, storage: Storage | null = localStore()): boolean {
  try {
    if (!storage) return false;
    storage.setItem(key, value);
    return true;
  } catch {
    return false;
  }
}

export function removeKey(key: string, storage: Storage | null = localStore()): void {
  try {
    storage?.removeItem(key);
  } catch {
    /* refused: nothing to do */
  }
}

/** A snapshot of every key of a storage (empty when refused). */
export function allKeys(storage: Storage | null = localStore()): string[] {
  const keys: string[] = [];
  try {
    if (!storage) return keys;
    for (let i = 0; i < storage.length; i++) {
      const key = storage.key(i);
      if (key !== null) keys.push(key);
    }
  } catch {
    /* refused: what was read so far */
  }
  return keys;
}
