// A row's stored values, the group's defaults for them and the reset, read
// from the fields the settings index lists for the row.
import type { SettingsSection } from "../../../core/data/settings";
import { rowInfo } from "../model/rows";

export interface RowFields {
  values: unknown[];
  defaults: unknown[];
  onReset: () => void;
}

export function rowFields<T extends object>(section: SettingsSection<T>, values: T, set: (values: Partial<T>) => void, id: string): RowFields {
  const names = (rowInfo(id)?.fields?.names ?? []) as (keyof T & string)[];
  return {
    values: names.map((n) => values[n]),
    defaults: names.map((n) => section.defaults[n]),
    onReset: () => set(Object.fromEntries(names.map((n) => [n, section.defaults[n]])) as Partial<T>),
  };
}
