// Set-up for the test files that share one worker and its loaded modules.
// Nothing is reloaded between these files, so one that leaves fake timers,
// changed globals or changed date preferences behind would change the next
// file's clock, globals or texts: each file must put them back itself, and one
// that doesn't fails here by name instead of breaking whichever file happens
// to run after it.
import { afterAll, expect, vi } from "vitest";
import { datePreferences } from "../lib/dates/format";

// Yjs marks itself loaded on the global object the first time any file
// imports it; that is loading, not a file's leftover.
const LOAD_MARKS = new Set(["__ $YJS$ __"]);
const namesAtStart = new Set([...Object.getOwnPropertyNames(globalThis), ...LOAD_MARKS]);
const globalsAtStart = globalValues();
const preferencesAtStart = JSON.stringify(datePreferences());

// Node defines some globals (TextEncoder, AbortController…) through a getter
// that replaces itself with the value on first use; only plain values count.
function globalValues(): Map<string, unknown> {
  const values = new Map<string, unknown>();
  for (const name of Object.getOwnPropertyNames(globalThis)) {
    const descriptor = Object.getOwnPropertyDescriptor(globalThis, name);
    if (descriptor && "value" in descriptor) values.set(name, descriptor.value);
  }
  return values;
}

afterAll(() => {
  const file = expect.getState().testPath ?? "this file";
  if (vi.isFakeTimers()) {
    vi.useRealTimers();
    throw new Error(`${file} left fake timers on; files in the shared project must restore real timers`);
  }
  const now = globalValues();
  const names = Object.getOwnPropertyNames(globalThis);
  const changed = [
    ...[...globalsAtStart.keys()].filter((name) => !Object.is(globalsAtStart.get(name), now.get(name))),
    ...names.filter((name) => !namesAtStart.has(name)),
  ];
  if (changed.length) {
    throw new Error(`${file} left globals changed (${changed.join(", ")}); files in the shared project must restore them`);
  }
  if (JSON.stringify(datePreferences()) !== preferencesAtStart) {
    throw new Error(`${file} left date preferences changed; files in the shared project must restore them`);
  }
});
