// Telling a page that failed to load its code from one that failed while
// rendering, and where page and overlay failures are reported.

// A page with its own style sheet fails offline on the sheet first, with the
// bundler's "Unable to preload CSS" rather than the browser's import error.
const CHUNK_FAILURE = /dynamically imported module|Importing a module script failed|error loading dynamically imported|ChunkLoadError|Loading chunk|Unable to preload CSS/i;

/** Whether the error says that a page's module could not be fetched. */
export function isChunkLoadError(error: unknown): boolean {
  const message = error instanceof Error ? error.message : typeof error === "string" ? error : "";
  const name = error instanceof Error ? error.name : "";
  return CHUNK_FAILURE.test(message) || CHUNK_FAILURE.test(name);
}

/** Receives page failures as crash reports; installed by the error reporter. */
export type CrashReporter = (error: unknown, detail: { componentStack?: string | undefined }) => void;

let reporter: CrashReporter | null = null;

export function setPageCrashReporter(next: CrashReporter | null): void {
  reporter = next;
}

/**
 * Logs a page failure and reports it. A module that failed to load while the
 * browser is offline is no fault of the page, so it is not reported.
 */
export function reportPageFailure(error: unknown, componentStack: string | undefined, online: boolean): boolean {
  console.error("Hollyvane: page failed", error, componentStack ?? "");
  return report(error, componentStack, online);
}

/** Logs and reports the failure of an overlay (the palette, a dialog, the task sheet) as a page failure is. */
export function reportOverlayFailure(error: unknown, componentStack: string | undefined, online: boolean): boolean {
  console.error("Hollyvane: an overlay failed", error, componentStack ?? "");
  return report(error, componentStack, online);
}

function report(error: unknown, componentStack: string | undefined, online: boolean): boolean {
  if (isChunkLoadError(error) && !online) return false;
  try {
    reporter?.(error, { componentStack });
  } catch (failure) {
    console.warn("Hollyvane: couldn't report a page failure", failure);
  }
  return true;
}

/** The toast that says an overlay failed and was closed. */
export function overlayFailureToast(error: unknown, online: boolean): { title: string; description: string; tone: "danger" } {
  if (isChunkLoadError(error) && !online) {
    return { title: "That didn’t load", description: "Probably a hiccup in the connection. Your data is safe on this device.", tone: "danger" };
  }
  return { title: "Something went wrong, so that closed", description: "Your data is safe, and the page is as you left it.", tone: "danger" };
}
