// Apple keyboards put the main shortcut modifier on Command; everyone else on Ctrl.

/** Whether a navigator platform string names an Apple platform. */
export function isApplePlatform(platform: string): boolean {
  return /Mac|iPhone|iPad/.test(platform);
}

/** Whether this page runs on an Apple platform. Read on every call, so tests can switch it. */
export function isApple(): boolean {
  return typeof navigator !== "undefined" && isApplePlatform(navigator.platform ?? "");
}
