// Listing, opening without creating, and deleting the browser's IndexedDB databases.
import { formerNameOf } from "./names";

function idb(): IDBFactory {
  const factory = globalThis.indexedDB;
  if (!factory) throw new Error("this browser has no local database");
  return factory;
}

function errorOf(request: IDBRequest | IDBOpenDBRequest, fallback: string): Error {
  const error = request.error;
  return error instanceof Error ? error : new Error(fallback);
}

/** Deletes one database. Blocked by another tab for `timeout` ms, it gives up. */
export function deleteDatabase(name: string, timeout = 5000): Promise<void> {
  return new Promise<void>((resolve, reject) => {
    let timer: ReturnType<typeof setTimeout> | null = null;
    let settled = false;
    const settle = (fn: () => void): void => {
      if (settled) return;
      settled = true;
      if (timer !== null) clearTimeout(timer);
      fn();
    };
    let request: IDBOpenDBRequest;
    try {
      request = idb().deleteDatabase(name);
    } catch (error) {
      reject(error instanceof Error ? error : new Error(`couldn't delete ${name}`));
      return;
    }
    request.onsuccess = () => settle(resolve);
    request.onerror = () => settle(() => reject(errorOf(request, `couldn't delete ${name}`)));
    request.onblocked = () => {
      timer ??= setTimeout(() => settle(() => reject(new Error(`${name} is still open in another tab`))), timeout);
    };
  });
}

/** Deletes a database under its current and its former name, in parallel; the first failure is the result. */
export async function deleteBoth(name: string): Promise<void> {
  const former = formerNameOf(name);
  const results = await Promise.allSettled([deleteDatabase(name), ...(former ? [deleteDatabase(former)] : [])]);
  for (const r of results) if (r.status === "rejected") throw r.reason;
}

/** The names of the databases the browser reports, or undefined when it cannot list them. */
export async function existingDatabases(): Promise<Set<string> | undefined> {
  try {
    const list = await idb().databases?.();
    if (!list) return undefined;
    return new Set(list.map((d) => d.name).filter((n): n is string => typeof n === "string"));
  } catch {
    return undefined;
  }
}

/**
 * Opens a database at its present version without creating it: when the
 * browser starts creating it, that is aborted and the result is undefined.
 */
export function openExisting(name: string): Promise<IDBDatabase | undefined> {
  return new Promise((resolve, reject) => {
    let request: IDBOpenDBRequest;
    try {
      request = idb().open(name);
    } catch (error) {
      reject(error);
      return;
    }
    let absent = false;
    request.onupgradeneeded = (event) => {
      if (event.oldVersion === 0) {
        absent = true;
        request.transaction?.abort();
      }
    };
    request.onsuccess = () => {
      if (absent) {
        request.result.close();
        resolve(undefined);
      } else {
        const db = request.result;
        // Another tab deleting or upgrading it must not wait on us.
        db.onversionchange = () => db.close();
        resolve(db);
      }
    };
    request.onerror = () => (absent ? resolve(undefined) : reject(errorOf(request, `couldn't open ${name}`)));
    request.onblocked = () => undefined;
  });
}

// ---- Small promise wrappers over raw IndexedDB -------------------------------------

export function requestResult<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(errorOf(request, "local database request failed"));
  });
}

export function transactionDone(tx: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error ?? new Error("local database transaction failed"));
    tx.onabort = () => reject(tx.error ?? new Error("local database transaction aborted"));
  });
}

/** Every record of a table, with its keys when they are not stored inside the records. */
export async function readTable(
  db: IDBDatabase,
  table: string,
): Promise<{ values: unknown[]; keys: IDBValidKey[] | undefined }> {
  const tx = db.transaction(table, "readonly");
  const store = tx.objectStore(table);
  const values = await requestResult(store.getAll());
  const keys = store.keyPath === null ? await requestResult(store.getAllKeys()) : undefined;
  return { values, keys };
}
