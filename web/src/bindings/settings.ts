// React access to a settings section of the engine in context.
import { useCallback, useMemo } from "react";
import { SETTING_TYPE, type SettingsSection } from "../core/data/settings";
import { useEngine, useEngineValue } from "./engineContext";

/** The group's values and a setter that does not wait for the write. */
export function useSettings<T extends object>(section: SettingsSection<T>): [T, (values: Partial<T>) => void] {
  const engine = useEngine();
  // Records are replaced on every change, so the record itself says when to re-read.
  const record = engine.get(SETTING_TYPE, section.id);
  const values = useMemo(() => section.read(record?.fields), [section, record]);
  const setter = useCallback(
    (next: Partial<T>) => {
      section.set(engine, next).catch(() => undefined);
    },
    [section, engine],
  );
  return [values, setter];
}

/**
 * The group's values, re-rendering only when the group's record changes: for
 * a component that shows a setting but must not redraw on every other write.
 */
export function useSettingsValues<T extends object>(section: SettingsSection<T>): T {
  const record = useEngineValue((engine) => engine.get(SETTING_TYPE, section.id));
  return useMemo(() => section.read(record?.fields), [section, record]);
}
