// The tabs' data hook: loads when the tab mounts, again when its key
// changes or on `reload`; keeps the data across reloads; drops a result that
// arrives after the tab has gone or a newer load started.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { failureText } from "../model/access";
import { useAdmin } from "./context";

export interface AdminData<T> {
  data: T | undefined;
  error: string | null;
  loading: boolean;
  reload: () => void;
  setData: (update: T | ((current: T | undefined) => T)) => void;
}

export function useAdminData<T>(load: () => Promise<T>, key: string = ""): AdminData<T> {
  const { offerError } = useAdmin();
  const loader = useRef(load);
  useLayoutEffect(() => {
    loader.current = load;
  });
  const [data, setDataState] = useState<T | undefined>(undefined);
  const [error, setError] = useState<string | null>(null);
  const [round, setRound] = useState(0);
  // Which load the shown result belongs to; a newer one is loading until it settles.
  const asked = `${round}:${key}`;
  const [settled, setSettled] = useState<string | null>(null);

  useEffect(() => {
    let current = true;
    loader.current().then(
      (result) => {
        if (!current) return;
        setDataState(result);
        setError(null);
        setSettled(asked);
      },
      (err: unknown) => {
        if (!current) return;
        setSettled(asked);
        // A refusal switches the whole console; the tab shows nothing of it.
        setError(offerError(err) ? null : failureText(err));
      },
    );
    return () => {
      current = false;
    };
  }, [asked, offerError]);

  const reload = useCallback(() => setRound((r) => r + 1), []);
  const setData = useCallback((update: T | ((current: T | undefined) => T)) => {
    setDataState((old) => (typeof update === "function" ? (update as (c: T | undefined) => T)(old) : update));
  }, []);
  return { data, error, loading: settled !== asked, reload, setData };
}
