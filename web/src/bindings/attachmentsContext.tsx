// React access to the attachment manager, re-rendering through the shared
// 250 ms throttle.
import { createContext, useCallback, useContext, useSyncExternalStore } from "react";
import { sharedThrottle } from "../lib/throttle";
import { RENDER_INTERVAL } from "./engineContext";
import type { AttachmentManager } from "../core/attachments/manager";

export const AttachmentsContext = createContext<AttachmentManager | null>(null);

/** The manager's notifications, throttled, one wrapper per manager. */
export const attachmentUpdates = sharedThrottle(RENDER_INTERVAL, (manager: AttachmentManager) => (listener) =>
  manager.subscribe(() => listener(false)),
);

const never = (): (() => void) => () => undefined;

export function useAttachments(): AttachmentManager {
  const manager = useContext(AttachmentsContext);
  const subscribe = useCallback(
    (listener: () => void) => (manager ? attachmentUpdates(manager).subscribe(listener) : never()),
    [manager],
  );
  const snapshot = (): number => manager?.version ?? 0;
  useSyncExternalStore(subscribe, snapshot, snapshot);
  if (!manager) throw new Error("useAttachments outside AttachmentsContext");
  return manager;
}
