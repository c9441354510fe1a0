// Page hints a person dismissed: `hint_<id>` flags of the `onboarding`
// settings record (only true counts), so a hint dismissed on one device is
// gone on every one.
import type { RecordEngine } from "../../../core/data/engine";
import { SETTING_TYPE } from "../../../core/data/settings";

const RECORD = "onboarding";
const PREFIX = "hint_";

/** The ids of the dismissed hints in the record's fields. */
export function readDismissedHints(fields: { readonly [field: string]: unknown } | undefined): Set<string> {
  const hints = new Set<string>();
  for (const [key, value] of Object.entries(fields ?? {})) {
    if (value === true && key.startsWith(PREFIX)) hints.add(key.slice(PREFIX.length));
  }
  return hints;
}

export function dismissedHints(engine: RecordEngine): Set<string> {
  return readDismissedHints(engine.get(SETTING_TYPE, RECORD)?.fields);
}

/** Hides a page hint on every device. */
export function dismissHint(engine: RecordEngine, id: string): Promise<void> {
  return engine.set(SETTING_TYPE, RECORD, { [`${PREFIX}${id}`]: true });
}
