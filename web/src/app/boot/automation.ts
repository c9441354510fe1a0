// When WebDriver drives the desktop app (the executable's automation flag),
// the ready state's engine, note bodies and attachment manager are reachable from the
// page's global scope, so end-to-end tests and benchmarks can add files the
// way the note editor does. An ordinary run never exposes them.
import type { RecordEngine } from "../../core/data/engine";
import type { Attachments } from "./adapters";
import type { ReadyState } from "./states";

/** The global under which a driven desktop app exposes its ready state. */
export const AUTOMATION_GLOBAL = "__HOLLYVANE_AUTOMATION__";

export interface AutomationHandles {
  engine: RecordEngine;
  attachments: Attachments | null;
  bodies: ReadyState["bodies"];
}

type Target = { [AUTOMATION_GLOBAL]?: AutomationHandles };

/** Whether a WebDriver session controls this page. */
function driven(): boolean {
  return typeof navigator !== "undefined" && navigator.webdriver === true;
}

/**
 * Exposes the ready state's handles while the page is driven; returns the
 * function that withdraws them when the ready state ends.
 */
export function exposeForAutomation(
  ready: ReadyState,
  target: object = globalThis,
  isDriven: () => boolean = driven,
): () => void {
  if (!isDriven()) return () => undefined;
  const slot = target as Target;
  const handles: AutomationHandles = { engine: ready.engine, attachments: ready.attachments, bodies: ready.bodies };
  slot[AUTOMATION_GLOBAL] = handles;
  return () => {
    if (slot[AUTOMATION_GLOBAL] === handles) delete slot[AUTOMATION_GLOBAL];
  };
}
