// A row's stored values, the group's defaults for them and the reset: the
// row reads them from the fields the settings index lists for it.
import type { SettingsSection } from "../../../core/data/settings";

export interface RowFieldSource {
  readonly defaults: Readonly<Record<string, unknown>>;
  readonly values: Readonly<Record<string, unknown>>;
  set(values: Record<string, unknown>): void;
}

export interface RowFields {
  fields: RowFieldSource;
}

export function rowFields<T extends object>(section: SettingsSection<T>, values: T, set: (values: Partial<T>) => void): RowFields {
  return {
    fields: {
      defaults: section.defaults as Readonly<Record<string, unknown>>,
      values: values as Readonly<Record<string, unknown>>,
      set: (next) => set(next as Partial<T>),
    },
  };
}
