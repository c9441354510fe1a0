// Write hooks let features add follow-up writes to any write, for example
// to store a routine's occurrence the first time something touches it.
import type { RecordWrite } from "./record";
import type { RecordEngine } from "./engine";

/** Returns the follow-up writes for one write, or nothing once there is nothing left to do. */
export type WriteHook = (
  engine: RecordEngine,
  type: string,
  id: string,
  fields: { readonly [field: string]: unknown },
) => readonly RecordWrite[] | undefined | null | void;

const hooks: WriteHook[] = [];

/** Adds a hook for the whole application; adding the same function twice has no effect. */
export function registerWriteHook(hook: WriteHook): void {
  if (!hooks.includes(hook)) hooks.push(hook);
}

/** Removes a hook (tests and hot reloading). */
export function unregisterWriteHook(hook: WriteHook): void {
  const at = hooks.indexOf(hook);
  if (at >= 0) hooks.splice(at, 1);
}

/** Calls the hooks in order and joins their follow-up writes. */
export function runWriteHooks(
  engine: RecordEngine,
  type: string,
  id: string,
  fields: { readonly [field: string]: unknown },
): RecordWrite[] {
  const out: RecordWrite[] = [];
  for (const hook of hooks) {
    const more = hook(engine, type, id, fields);
    if (more) out.push(...more);
  }
  return out;
}
