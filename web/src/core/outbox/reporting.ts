// The page's one error reporter: made at load with what local storage kept,
// fed by the window's error events and the error boundaries, and bound to
// the engine's account and privacy setting once the app is ready.
import { accountHeader, authOptions } from "../api/request";
import { apiConfig } from "../api/config";
import type { RecordEngine } from "../data/engine";
import { isDesktop } from "../platform";
import { deviceKey, DEVICE_KEYS, readKey, removeKey, writeKey } from "../storage";
import { ErrorReporter, type ReportKind, type SendResult, type StoredReport } from "./errorReporter";
import { platformLabel, scrubRoute } from "./scrub";

const OUTBOX_KEY = deviceKey(DEVICE_KEYS.errorOutbox);
const SWITCH_KEY = deviceKey(DEVICE_KEYS.errorReports);
const FIRST_FLUSH_MS = 10_000;

const online = (): boolean => typeof navigator === "undefined" || navigator.onLine !== false;

/** The platform text that error reports and feedback carry. */
export function currentPlatform(): string {
  const nav = typeof navigator === "undefined" ? null : navigator;
  const standalone = typeof window !== "undefined" && typeof window.matchMedia === "function" && window.matchMedia("(display-mode: standalone)").matches;
  return platformLabel({
    userAgent: nav?.userAgent ?? "",
    desktop: isDesktop(),
    standalone,
    maxTouchPoints: nav?.maxTouchPoints ?? 0,
  });
}

/** The current page path as reports write it. */
export function currentRoute(): string {
  return scrubRoute(typeof location === "undefined" ? "/" : location.pathname);
}

async function sendReports(reports: readonly StoredReport[], account: string | null): Promise<SendResult> {
  const body = {
    reports: reports.map((r) => ({
      kind: r.kind,
      message: r.message,
      stack: r.stack,
      route: r.route,
      platform: r.platform,
      count: r.count,
      ...(r.session_crash ? { session_crash: true } : {}),
    })),
  };
  const auth = authOptions({ "Content-Type": "application/json", ...accountHeader(account) });
  try {
    const response = await fetch(`${apiConfig.base}/client-errors`, {
      method: "POST",
      headers: auth.headers,
      credentials: auth.credentials,
      body: JSON.stringify(body),
      keepalive: true,
    });
    return { status: response.status, retryAfter: response.headers.get("Retry-After") };
  } catch {
    return { status: 0, retryAfter: null };
  }
}

let reporter: ErrorReporter | null = null;

export function errorReporter(): ErrorReporter {
  reporter ??= new ErrorReporter({
    read: () => readKey(OUTBOX_KEY),
    write: (value) => void writeKey(OUTBOX_KEY, value),
    remove: () => removeKey(OUTBOX_KEY),
    readSwitch: () => readKey(SWITCH_KEY),
    writeSwitch: (value) => (value === null ? removeKey(SWITCH_KEY) : void writeKey(SWITCH_KEY, value)),
    send: sendReports,
    now: () => Date.now(),
    online,
    route: currentRoute,
    platform: currentPlatform,
    setTimer: (fn, ms) => setTimeout(fn, ms),
    clearTimer: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
  });
  return reporter;
}

/** Records a report of the page's reporter; never throws. */
export function reportError(kind: ReportKind, error: unknown, options: { componentStack?: string | undefined } = {}): void {
  try {
    errorReporter().add(kind, error, options);
  } catch {
    // Reporting never disturbs the app.
  }
}

let installed = false;

/** The window's own error events, once per page. */
export function installErrorHandlers(): void {
  if (installed || typeof window === "undefined") return;
  installed = true;
  window.addEventListener("error", (event) => {
    if (event.error !== undefined && event.error !== null) reportError("unhandled", event.error);
  });
  window.addEventListener("unhandledrejection", (event) => reportError("unhandled", event.reason));
  window.addEventListener("online", () => void errorReporter().flush());
  setTimeout(() => void errorReporter().flush(), FIRST_FLUSH_MS);
}

/** Follows the engine's account and the privacy setting, and reports failed sync runs. */
export function bindErrorReporter(engine: RecordEngine, account: string | null, enabledIn: (engine: RecordEngine) => boolean): () => void {
  const r = errorReporter();
  r.account = engine.account ?? account;
  const follow = (): void => {
    try {
      if (engine.account) r.account = engine.account;
      const on = enabledIn(engine);
      if (on !== r.enabled) r.setEnabled(on);
    } catch {
      // A setting that can't be read leaves reporting as it was.
    }
  };
  follow();
  const unsubscribe = engine.subscribe(follow);
  const onSyncError = (error: unknown): void => reportError("sync", error);
  engine.onSyncError = onSyncError;
  void r.flush();
  return () => {
    unsubscribe();
    if (engine.onSyncError === onSyncError) engine.onSyncError = null;
  };
}
