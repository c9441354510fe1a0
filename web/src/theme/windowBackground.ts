// The desktop shell colours its window to match the page, so a dark theme
// never flashes light while the web view loads. Until the shared bridge
// client exists, boot hands its command call in through `setDesktopInvoke`.
export type DesktopInvoke = (command: string, args: Record<string, unknown>) => Promise<unknown>;

let invoke: DesktopInvoke | null = null;

export function setDesktopInvoke(fn: DesktopInvoke | null): void {
  invoke = fn;
}

export function isDesktopShell(): boolean {
  return invoke !== null;
}

/** Command `window_background`; callers ignore its failures. */
export async function setWindowBackground(color: string): Promise<void> {
  if (!invoke) return;
  await invoke("window_background", { color });
}
