// The frame's toaster: the kit's toasts, with the undo offers routed to
// them while it is mounted.
import { useEffect } from "react";
import { setUndoToaster, type ToastHandle, type ToastRequest } from "../../core/data/undo";
import { dismissToast, isToastShown, toast } from "../../ui/toast";
import { Toaster } from "../../ui/Toaster";

export function showUndoToast(request: ToastRequest): ToastHandle {
  const id = toast(request);
  return { dismiss: () => dismissToast(id), isShown: () => isToastShown(id) };
}

/** Routes undo offers to the kit's toasts; returns a function that stops it. */
export function installUndoToasts(): () => void {
  setUndoToaster(showUndoToast);
  return () => setUndoToaster(null);
}

export function AppToaster() {
  // Undo offers need somewhere to show; while the toaster is mounted, this is it.
  useEffect(installUndoToasts, []);
  return <Toaster />;
}
