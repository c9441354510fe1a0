// Banners dismissed for the rest of the browser session. A storage that
// refuses the write only means the banner may come back after a reload.
import { useCallback, useState } from "react";
import { readKey, sessionStore, writeKey } from "../../../core/storage/access";

export function dismissedKeys(keys: readonly string[]): Set<string> {
  const store = sessionStore();
  return new Set(keys.filter((key) => readKey(key, store) === "1"));
}

export function useDismissals(keys: readonly string[]): [ReadonlySet<string>, (key: string) => void] {
  const [dismissed, setDismissed] = useState(() => dismissedKeys(keys));
  const dismiss = useCallback((key: string) => {
    writeKey(key, "1", sessionStore());
    setDismissed((prev) => new Set(prev).add(key));
  }, []);
  return [dismissed, dismiss];
}
