// Undo offers show as kit toasts with their "Undo" action.
import { setUndoToaster, type ToastHandle, type ToastRequest } from "../../core/data/undo";
import { dismissToast, isToastShown, toast } from "../../ui/toast";

export function showUndoToast(request: ToastRequest): ToastHandle {
  const id = toast(request);
  return { dismiss: () => dismissToast(id), isShown: () => isToastShown(id) };
}

/** Routes undo offers to the kit's toasts; returns a function that stops it. */
export function installUndoToasts(): () => void {
  setUndoToaster(showUndoToast);
  return () => setUndoToaster(null);
}
