// Changes this device could not keep (a value its local store refused, or a
// pulled value too deep to hold) are said once, as a toast: the rest of the
// changes are saved and syncing goes on, so there is nothing to retry.
import type { RecordEngine, UnsavableReport } from "../../../core/data/engine";
import { toast, type ToastOptions } from "../../../ui/toast";

/** The toast of one report. */
export function unsavableToast(report: UnsavableReport): ToastOptions {
  const n = report.cells.length;
  const reason = report.reason.trim().replace(/\.$/, "");
  return {
    title: n === 1 ? "A change couldn’t be saved on this device" : `${n} changes couldn’t be saved on this device`,
    description: `${reason.charAt(0).toUpperCase()}${reason.slice(1)}.\nEverything else is saved.`,
    tone: "danger",
  };
}

/** Shows each report of the engine as a toast; returns the function that stops it. */
export function installUnsavableToasts(engine: RecordEngine, show: (options: ToastOptions) => unknown = toast): () => void {
  engine.setUnsavableHandler((report) => show(unsavableToast(report)));
  return () => engine.setUnsavableHandler(null);
}
