// The desktop shell's command call, as boot, pairing, the local-data choice
// and the link interception use it. The page runs in the shell exactly when
// the shell's bridge object is present; that is decided once, at load.
import { desktopInvoke, type Invoke } from "../platform/bridge";

export { isDesktop, type Invoke } from "../platform/bridge";

/** The shell's command call, or null in a browser. Failures reject with the command's text. */
export function shellInvoke(): Invoke | null {
  return desktopInvoke();
}
