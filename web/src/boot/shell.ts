// The desktop shell's command call, as boot, pairing, the local-data choice
// and the link interception use it. The page runs in the shell exactly when
// the shell's bridge object is present; that is decided once, at load.
export interface InvokeOptions {
  headers?: Record<string, string>;
}

/** One command: JSON arguments in, the command's JSON answer out; a failure rejects with its text. */
export type Invoke = (
  command: string,
  args?: Record<string, unknown> | Uint8Array,
  options?: InvokeOptions,
) => Promise<unknown>;

interface BridgeObject {
  invoke(command: string, args?: unknown, options?: InvokeOptions): Promise<unknown>;
}

function findBridge(): BridgeObject | null {
  if (typeof window === "undefined") return null;
  const candidate = (window as unknown as { __HOLLYVANE__?: unknown }).__HOLLYVANE__;
  if (typeof candidate !== "object" || candidate === null) return null;
  return typeof (candidate as { invoke?: unknown }).invoke === "function" ? (candidate as BridgeObject) : null;
}

let detected: BridgeObject | null | undefined;

function bridge(): BridgeObject | null {
  if (detected === undefined) detected = findBridge();
  return detected;
}

/** Whether the page runs inside the desktop shell. */
export function isDesktop(): boolean {
  return bridge() !== null;
}

/** The text of whatever a command rejected with (the shell rejects with plain strings). */
export function failureText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

/** A failed command, carrying the shell's text unchanged. */
export class CommandFailed extends Error {
  readonly command: string;
  constructor(command: string, text: string) {
    super(text);
    this.name = "CommandFailed";
    this.command = command;
  }
}

/** The shell's command call, or null in a browser. Failures reject with a `CommandFailed`. */
export function shellInvoke(): Invoke | null {
  const found = bridge();
  if (!found) return null;
  return async (command, args, options) => {
    try {
      return await found.invoke(command, args, options);
    } catch (error) {
      throw error instanceof CommandFailed ? error : new CommandFailed(command, failureText(error));
    }
  };
}

/** The shell's command call; only for code that runs on the desktop. */
export function requireShell(): Invoke {
  const invoke = shellInvoke();
  if (!invoke) throw new Error("the desktop shell is not available");
  return invoke;
}

/** For tests: decide again whether the bridge is present. */
export function redetectShell(): void {
  detected = undefined;
}
