// System notifications for an ended timer: the permission state, asking for
// it once, and raising a notice only while the page is out of sight.
// Failures are ignored: the page tells the user anyway.
import { DEVICE_KEYS, deviceKey, readKey, writeKey } from "../../../core/storage";
import { createStore, useStore } from "../../../lib/store";

export type NotifyState = "unsupported" | "granted" | "denied" | "declined" | "ask";

const askedKey = () => deviceKey(DEVICE_KEYS.notifyAsked);

function api(): typeof Notification | null {
  return typeof globalThis.Notification === "function" ? globalThis.Notification : null;
}

export function notifyState(): NotifyState {
  const N = api();
  if (!N) return "unsupported";
  if (N.permission === "granted") return "granted";
  if (N.permission === "denied") return "denied";
  return readKey(askedKey()) !== null ? "declined" : "ask";
}

// Bumped after asking, so rows showing the state read it again.
const asked = createStore(0);

export function useNotifyState(): NotifyState {
  useStore(asked);
  return notifyState();
}

/** "Yes, please": remembers the ask, asks the browser while it still can. */
export async function askForNotifications(now: number): Promise<void> {
  writeKey(askedKey(), String(now));
  const N = api();
  try {
    if (N && N.permission === "default") await N.requestPermission();
  } catch {
    // A browser that refuses to ask leaves the state as it was.
  }
  asked.update((n) => n + 1);
}

/** "Not now". */
export function declineNotifications(): void {
  writeKey(askedKey(), "0");
  asked.update((n) => n + 1);
}

/** The page is in front of the user: the timer shows for itself. */
export function pageInView(doc: Document = document): boolean {
  return doc.visibilityState === "visible" && doc.hasFocus();
}

export function raiseNotice(title: string, body: string, tag: string): void {
  const N = api();
  if (!N || N.permission !== "granted" || pageInView()) return;
  try {
    const notice = new N(title, { body, tag, icon: "/brand/icon-512.png" });
    notice.onclick = () => {
      window.focus();
      notice.close();
    };
  } catch {
    // Some browsers only notify from a service worker; the page still shows the end.
  }
}
