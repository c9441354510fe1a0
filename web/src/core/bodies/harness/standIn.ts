// Node side of the note-body and attachment browser tests: builds the harness
// page and starts the stand-in serving it at its origin.
import { startService, type ServiceProcess } from "../../../test/standIn";
import { buildTestPage, testPageDist } from "../../../test/testPage";

export async function buildHarness(): Promise<void> {
  await buildTestPage(import.meta.dirname, "bodies");
}

export type HarnessService = ServiceProcess;

/** The stand-in on a free port of 127.0.0.1, serving the harness page; its data in memory unless a file is given. */
export function startHarnessService(data?: string): Promise<HarnessService> {
  return startService({ web: testPageDist("bodies"), data });
}
