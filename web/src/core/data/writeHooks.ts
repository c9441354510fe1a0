// Write hooks let features add follow-up writes to any write, for example
// to store a routine's occurrence the first time something touches it. Each
// engine keeps its own; the app's composition root adds each feature's
// hooks to the engine it opens, and tests add exactly the ones they need.
import type { RecordWrite } from "./record";
import type { RecordEngine } from "./engine";

/** Returns the follow-up writes for one write, or nothing once there is nothing left to do. */
export type WriteHook = (
  engine: RecordEngine,
  type: string,
  id: string,
  fields: { readonly [field: string]: unknown },
) => readonly RecordWrite[] | undefined | null | void;

/** One engine's hooks, called in the order they were added. */
export class WriteHooks {
  private readonly hooks: WriteHook[] = [];

  /** Adds a hook; returns its removal. Adding the same function twice has no effect, nor has the second removal. */
  add(hook: WriteHook): () => void {
    if (this.hooks.includes(hook)) return () => undefined;
    this.hooks.push(hook);
    return () => {
      const at = this.hooks.indexOf(hook);
      if (at >= 0) this.hooks.splice(at, 1);
    };
  }

  /** Calls the hooks in order and joins their follow-up writes; `engine` is what the hooks see (an undo recording's view, say). */
  run(engine: RecordEngine, type: string, id: string, fields: { readonly [field: string]: unknown }): RecordWrite[] {
    const out: RecordWrite[] = [];
    for (const hook of this.hooks) {
      const more = hook(engine, type, id, fields);
      if (more) out.push(...more);
    }
    return out;
  }
}
