// Answers of the shell's commands arrive as `unknown`: each is checked before
// use, and an answer of the wrong shape fails like a command error.
import { CommandError } from "./bridge";

export type Obj = { [key: string]: unknown };

export function isObject(value: unknown): value is Obj {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** The failure for an answer of the wrong shape. */
export function unreadable(command: string): CommandError {
  return new CommandError(command, `unreadable answer from ${command}`);
}

/** An answer that must be a list. */
export function listAnswer(command: string, reply: unknown): unknown[] {
  if (!Array.isArray(reply)) throw unreadable(command);
  return reply;
}

/** Raw bytes: an ArrayBuffer, or a view of one. */
export function bytesAnswer(command: string, reply: unknown): Uint8Array {
  if (reply instanceof ArrayBuffer) return new Uint8Array(reply);
  if (ArrayBuffer.isView(reply)) return new Uint8Array(reply.buffer, reply.byteOffset, reply.byteLength);
  throw unreadable(command);
}

/** A whole number of bytes, or undefined. */
export function byteCount(value: unknown): number | undefined {
  return typeof value === "number" && Number.isSafeInteger(value) && value >= 0 ? value : undefined;
}

/** A flag sent as a boolean or as the number 0 or 1. */
export function flag(value: unknown): boolean {
  return value === true || (typeof value === "number" && value !== 0);
}
