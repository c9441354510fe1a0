// Opening an address outside the application: the system browser on the
// desktop (the shell's `open_url`), a new tab in a browser. Only web and
// mail addresses are opened, whatever text a note or a record carried.
import { desktopInvoke, isDesktop } from "./bridge";

const WEB_OR_MAIL = /^(https?|mailto):/i;

export function openExternal(address: string, useBridge: boolean = isDesktop()): void {
  const url = address.trim();
  if (!WEB_OR_MAIL.test(url)) return;
  if (useBridge) {
    const invoke = desktopInvoke();
    if (!invoke) return;
    invoke("open_url", { url }).catch((error: unknown) => {
      console.warn("hollyvane: could not open the link in the browser", error);
    });
    return;
  }
  const link = document.createElement("a");
  link.href = url;
  link.target = "_blank";
  link.rel = "noreferrer";
  link.click();
}
