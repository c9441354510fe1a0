// The desktop shell injects `window.__HOLLYVANE__` before any script of the
// page runs; its presence is how the page knows it runs on the desktop. Every
// native operation is one named command through its `invoke`.
import { errorText } from "../../lib/errorText";

export interface InvokeOptions {
  /** Request headers of a raw-body call (the chunked file write). */
  headers?: Record<string, string>;
  /** The answer may be raw bytes (an ArrayBuffer): the call travels as a request. */
  bytes?: boolean;
}

/**
 * One command call: JSON arguments, or raw bytes with headers. Resolves with
 * the command's JSON answer (or an ArrayBuffer for commands answering bytes);
 * rejects with a `CommandError` carrying the shell's code and error text.
 */
export type Invoke = (
  command: string,
  args?: Record<string, unknown> | Uint8Array,
  options?: InvokeOptions,
) => Promise<unknown>;

/**
 * What the page can tell apart about a failed command; anything that is not
 * the shell's answer (an unreachable shell, a malformed answer) is "failed".
 */
const CODES = ["not_found", "invalid_args", "unknown_command", "failed"] as const;
export type CommandCode = (typeof CODES)[number];

function isCode(value: unknown): value is CommandCode {
  return typeof value === "string" && (CODES as readonly string[]).includes(value);
}

/** The shell's code on whatever a bridge call rejected with. */
export function commandCode(error: unknown): CommandCode {
  const code = typeof error === "object" && error !== null ? (error as { code?: unknown }).code : undefined;
  return isCode(code) ? code : "failed";
}

/**
 * A failed command. Callers decide by `code`; the message is the command's
 * error text, exactly as the shell sent it, for showing.
 */
export class CommandError extends Error {
  readonly command: string;
  readonly code: CommandCode;

  constructor(command: string, text: string, code: CommandCode = "failed") {
    super(text);
    this.name = "CommandError";
    this.command = command;
    this.code = code;
  }
}

/** Whether a command failed because what it names does not exist. */
export function isNotFound(error: unknown): boolean {
  return commandCode(error) === "not_found";
}

/** The shell's bridge object, as far as the page relies on it. */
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
  // Decided once: the shell injects the object before the page's scripts run.
  if (detected === undefined) detected = findBridge();
  return detected;
}

/** Whether the page runs inside the desktop shell. */
export function isDesktop(): boolean {
  return bridge() !== null;
}

/** The error text of whatever a bridge call rejected with. */
export { errorText };

/** Wraps a raw command call so that every failure becomes a `CommandError`. */
export function wrapInvoke(raw: (command: string, args?: never, options?: InvokeOptions) => Promise<unknown>): Invoke {
  return async (command, args, options) => {
    try {
      return await raw(command, args as never, options);
    } catch (error) {
      throw error instanceof CommandError ? error : new CommandError(command, errorText(error), commandCode(error));
    }
  };
}

/** The shell's command call, or null in a browser. */
export function desktopInvoke(): Invoke | null {
  const found = bridge();
  return found ? wrapInvoke((command, args, options) => found.invoke(command, args, options)) : null;
}
