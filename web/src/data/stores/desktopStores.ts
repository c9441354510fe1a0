// The desktop's three stores over one command call, for `setDesktopStores`.
import type { Invoke } from "../../platform";
import { DesktopAttachmentStore } from "./desktopAttachmentStore";
import { DesktopDocStore } from "./desktopDocStore";
import { DesktopStore } from "./desktopStore";
import type { DesktopStores } from "./open";

export function desktopStores(invoke: Invoke): DesktopStores {
  return {
    cells: () => new DesktopStore(invoke),
    docs: () => new DesktopDocStore(invoke),
    files: () => new DesktopAttachmentStore(invoke),
  };
}

export { DesktopAttachmentStore, DesktopDocStore, DesktopStore };
