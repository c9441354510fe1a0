// Settings sections: each settings group is one `setting` record whose id is
// the group's name. A section declares the defaults and a parser per setting;
// a missing or unsound stored value falls back to its default silently, so a
// record written by another version never breaks a page.
import type { RecordEngine } from "./engine";

export const SETTING_TYPE = "setting";

/** The value when the stored value is acceptable, else undefined. */
export type Parser<T> = (value: unknown) => T | undefined;

export const boolField: Parser<boolean> = (v) => (typeof v === "boolean" ? v : undefined);

export function oneOfField<const T>(list: readonly T[]): Parser<T> {
  return (v) => (list.includes(v as T) ? (v as T) : undefined);
}

export function intField(min: number, max: number): Parser<number> {
  return (v) => (typeof v === "number" && Number.isInteger(v) && v >= min && v <= max ? v : undefined);
}

export const optionalTextField: Parser<string | null> = (v) =>
  v === null || (typeof v === "string" && v !== "") ? v : undefined;

/** Setting key (camelCase) → [record field (snake_case), parser]. */
export type SettingsSchema<T> = { readonly [K in keyof T]: readonly [string, Parser<T[K]>] };

export interface SettingsSection<T extends object> {
  readonly id: string;
  readonly defaults: Readonly<T>;
  /** The defaults overlaid with every stored setting that parses. */
  read(fields: { readonly [field: string]: unknown } | undefined): T;
  /** Record fields for the given settings. */
  cells(values: Partial<T>): Record<string, unknown>;
  get(engine: RecordEngine): T;
  /** Writes only the given settings, one cell each. */
  set(engine: RecordEngine, values: Partial<T>): Promise<void>;
}

const own = (o: object, key: string): boolean => Object.prototype.hasOwnProperty.call(o, key);

export function settingsSection<T extends object>(
  id: string,
  defaults: T,
  schema: SettingsSchema<T>,
): SettingsSection<T> {
  const keys = Object.keys(schema) as (keyof T & string)[];

  const read = (fields: { readonly [field: string]: unknown } | undefined): T => {
    const values = { ...defaults };
    if (!fields) return values;
    for (const key of keys) {
      const [field, parse] = schema[key];
      if (!own(fields, field)) continue;
      const parsed = parse(fields[field]);
      if (parsed !== undefined) values[key] = parsed;
    }
    return values;
  };

  const cells = (values: Partial<T>): Record<string, unknown> => {
    const out: Record<string, unknown> = {};
    for (const key of keys) if (own(values, key)) out[schema[key][0]] = values[key];
    return out;
  };

  const get = (engine: RecordEngine): T => read(engine.get(SETTING_TYPE, id)?.fields);

  const set = (engine: RecordEngine, values: Partial<T>): Promise<void> =>
    engine.set(SETTING_TYPE, id, cells(values));

  return { id, defaults, read, cells, get, set };
}
