// Node side of the note editor's browser tests: builds the test page and
// starts the stand-in serving it at its origin.
import { startService, type ServiceProcess } from "../../../test/standIn";
import { buildTestPage, testPageDist } from "../../../test/testPage";

export async function buildEditorPage(): Promise<void> {
  await buildTestPage(import.meta.dirname, "editor");
}

/** The stand-in on a free port of 127.0.0.1, serving the editor page. */
export function startEditorService(data?: string): Promise<ServiceProcess> {
  return startService({ web: testPageDist("editor"), data });
}
