// The desktop's three stores over one command call, for `setDesktopStores`.
import { wrapInvoke, type Invoke } from "../platform";
import { DesktopAttachmentStore } from "./desktopAttachmentStore";
import { DesktopDocStore } from "./desktopDocStore";
import { DesktopStore } from "./desktopStore";
import type { DesktopStores } from "./open";

/** The stores over a command call; whatever it rejects with becomes a `CommandError` with the shell's text. */
export function desktopStores(command: Invoke): DesktopStores {
  const invoke = wrapInvoke(command);
  return {
    cells: () => new DesktopStore(invoke),
    docs: () => new DesktopDocStore(invoke),
    files: () => new DesktopAttachmentStore(invoke),
  };
}

export { DesktopAttachmentStore, DesktopDocStore, DesktopStore };
