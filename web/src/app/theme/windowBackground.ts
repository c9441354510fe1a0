// The desktop shell colours its window to match the page, so a dark theme
// never flashes light while the web view loads.
import { desktopInvoke } from "../../core/platform/bridge";

/** Command `window_background`; nothing in a browser. Callers ignore its failures. */
export async function setWindowBackground(color: string): Promise<void> {
  const invoke = desktopInvoke();
  if (!invoke) return;
  await invoke("window_background", { color });
}
