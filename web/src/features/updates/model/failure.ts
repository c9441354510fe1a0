// What a failed step says: its kind (signature, missing, offline, other) and,
// for the kinds worth reporting, a message free of addresses and paths.
import type { Reason, Stage } from "./types";

export function failureMessage(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === "object" && error !== null && typeof (error as { message?: unknown }).message === "string") {
    return (error as { message: string }).message;
  }
  return String(error);
}

const SIGNATURE = ["signature", "minisign", "signed for version", "public key", "pubkey"];
const OFFLINE = [
  "error sending request",
  "connect",
  "dns",
  "resolve",
  "timeout",
  "timed out",
  "time out",
  "network",
  "unreachable",
  "tls",
  "certificate",
  "broken pipe",
  "reset by peer",
  "offline",
];

export function classify(message: string): Reason {
  const text = message.toLowerCase();
  if (SIGNATURE.some((word) => text.includes(word))) return "signature";
  if (text.includes("could not fetch a valid release json")) return "missing";
  if (OFFLINE.some((word) => text.includes(word))) return "offline";
  return "other";
}

/** The message with addresses and paths taken out, at most 160 characters. */
export function scrub(message: string): string {
  return message
    .replace(/https?:\/\/[^\s"'<>)]*/gi, "<url>")
    .replace(/(?:\/[^\s/"'<>:,;]+){2,}\/?/g, "<path>")
    .slice(0, 160);
}

export class UpdateError extends Error {
  constructor(stage: Stage, reason: Reason, message: string) {
    super(`in ${stage} (${reason}): ${scrub(message)}`);
    this.name = "UpdateError";
  }
}
