// The current ledger for a component: recomputed with the engine (throttled)
// and at least once a minute, from the cached ledger.
import { useEffect, useState } from "react";
import { useEngineRecords } from "../../../bindings/engineContext";
import type { RecordEngine } from "../../../core/data/engine";
import { gameData, type GameData } from "../model/gameData";
import { cachedLedger, type Ledger } from "../model/ledger";
import { adhdSettings, type AdhdSettings } from "../model/settings";

/** Re-renders once a minute; returns how many minutes have passed. */
export function useMinute(): number {
  const [tick, setTick] = useState(0);
  useEffect(() => {
    const timer = setInterval(() => setTick((n) => n + 1), 60000);
    return () => clearInterval(timer);
  }, []);
  return tick;
}

export function useLedger(): { engine: RecordEngine; ledger: Ledger; settings: AdhdSettings } {
  const engine = useEngineRecords();
  useMinute();
  return { engine, ledger: cachedLedger(engine, engine.now()), settings: adhdSettings(engine) };
}

/** The engine's game data, following the engine. */
export function useGameData(): GameData {
  return gameData(useEngineRecords());
}
