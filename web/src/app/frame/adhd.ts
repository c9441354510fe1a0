// ADHD mode's switch, read straight from its settings record so the frame
// needs nothing else of that group.
import type { RecordEngine } from "../../core/data/engine";
import { useEngine } from "../../bindings/engineContext";
import { SETTING_TYPE } from "../../core/data";

export const ADHD_SETTINGS_ID = "adhd";

export function adhdEnabled(engine: RecordEngine): boolean {
  return engine.get(SETTING_TYPE, ADHD_SETTINGS_ID)?.fields.enabled === true;
}

export function useAdhdEnabled(): boolean {
  return adhdEnabled(useEngine());
}
