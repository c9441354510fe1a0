// The updater's way into the desktop shell and the page: the shell's updater
// commands, its restart, timers, local storage and the error reporter.
// Loaded only on the desktop, as its own module.
import { reportError } from "../../core/outbox";
import { desktopInvoke, type Invoke } from "../../core/platform";
import type { DownloadEvent, Downloaded, ReleaseHandle, UpdaterDeps } from "./model/types";

export const CHECK_TIMEOUT_MS = 30_000;

interface Channel {
  readonly id: number;
  close(): void;
}
interface ChannelBridge {
  channel(onMessage: (message: unknown) => void): Channel;
}

function channelBridge(): ChannelBridge | null {
  const bridge = (window as unknown as { __HOLLYVANE__?: { channel?: unknown } }).__HOLLYVANE__;
  return bridge && typeof bridge.channel === "function" ? (bridge as ChannelBridge) : null;
}

function isEvent(message: unknown): message is DownloadEvent {
  if (typeof message !== "object" || message === null) return false;
  const event = (message as { event?: unknown }).event;
  return event === "Started" || event === "Progress" || event === "Finished";
}

function rid(value: unknown): number {
  const id = typeof value === "object" && value !== null ? (value as { rid?: unknown }).rid : undefined;
  if (typeof id !== "number") throw new Error("the shell answered without a resource id");
  return id;
}

function withTimeout<T>(promise: Promise<T>, ms: number, what: string): Promise<T> {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${what} timed out`)), ms);
    promise.then(
      (value) => {
        clearTimeout(timer);
        resolve(value);
      },
      (error: unknown) => {
        clearTimeout(timer);
        reject(error instanceof Error ? error : new Error(String(error)));
      },
    );
  });
}

const close = (invoke: Invoke, id: number) => async () => {
  await invoke("plugin:resources|close", { rid: id });
};

export function releaseHandle(invoke: Invoke, answer: unknown): ReleaseHandle {
  const id = rid(answer);
  const fields = answer as Record<string, unknown>;
  const text = (key: string) => (typeof fields[key] === "string" ? (fields[key] as string) : "");
  return {
    currentVersion: text("currentVersion"),
    version: text("version"),
    date: typeof fields.date === "string" ? fields.date : null,
    body: text("body"),
    async download(onEvent) {
      const channel = channelBridge()?.channel((message) => {
        if (isEvent(message)) onEvent(message);
      });
      try {
        const answer = await invoke("plugin:updater|download", { rid: id, ...(channel ? { onEvent: channel.id } : {}) });
        const bytesRid = rid(answer);
        const downloaded: Downloaded & { rid: number } = { rid: bytesRid, close: close(invoke, bytesRid) };
        return downloaded;
      } finally {
        channel?.close();
      }
    },
    async install(downloaded) {
      await invoke("plugin:updater|install", { rid: id, bytesRid: (downloaded as Downloaded & { rid: number }).rid });
    },
    close: close(invoke, id),
  };
}

function localStorageOrNull(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

export function updaterDeps(invoke: Invoke, report: (error: Error) => void): UpdaterDeps {
  const storage = localStorageOrNull();
  return {
    context: () => invoke("update_context"),
    async check() {
      const answer = await withTimeout(invoke("plugin:updater|check"), CHECK_TIMEOUT_MS, "the update check");
      return answer === null ? null : releaseHandle(invoke, answer);
    },
    relaunch: async () => {
      await invoke("plugin:process|restart");
    },
    online: () => navigator.onLine !== false,
    now: () => Date.now(),
    storage,
    report,
    later(ms, run) {
      const timer = setTimeout(run, ms);
      return () => clearTimeout(timer);
    },
    every(ms, run) {
      const timer = setInterval(run, ms);
      return () => clearInterval(timer);
    },
    onOnline(run) {
      window.addEventListener("online", run);
      return () => window.removeEventListener("online", run);
    },
  };
}

/** The updater's failures worth reporting go where the page's unhandled errors go. */
export function reportUpdaterFailure(error: Error): void {
  console.error("Hollyvane: unhandled", error);
  reportError("unhandled", error);
}

/** The desktop's updater dependencies; `invoke` is the shell's unless a test gives one. */
export function desktopUpdaterDeps(invoke: Invoke | null = desktopInvoke()): UpdaterDeps {
  if (!invoke) throw new Error("the updater runs only on the desktop");
  return updaterDeps(invoke, reportUpdaterFailure);
}
