// What a person types into the pairing screen, turned into the forms the
// service expects: a server address and a code of two groups of four.
import { isLoopbackHost } from "./loopback";

/** The address of the product's own service, offered when pairing. */
export const DEFAULT_SERVER_URL = "https://hollyvane.app";

export const SERVER_MESSAGES = {
  empty: "Enter the server address.",
  unparsable: "That doesn’t look like a web address.",
  scheme: "The address must start with https://.",
  insecure: "Use https:// — the sign-in token must not travel unencrypted.",
} as const;

const HAS_SCHEME = /^[a-z][a-z0-9+.-]*:\/\//i;

/**
 * The server address: an origin and an optional path, without trailing
 * slashes or a final "/api" (a pasted API address gives the server's).
 * Returns an Error whose message is meant for the user.
 */
export function normalizeServerUrl(text: string): string | Error {
  const trimmed = text.trim();
  if (!trimmed) return new Error(SERVER_MESSAGES.empty);
  const withScheme = HAS_SCHEME.test(trimmed) ? trimmed : `https://${trimmed}`;
  let url: URL;
  try {
    url = new URL(withScheme);
  } catch {
    return new Error(SERVER_MESSAGES.unparsable);
  }
  if (url.protocol !== "https:" && url.protocol !== "http:") return new Error(SERVER_MESSAGES.scheme);
  if (url.protocol === "http:" && !isLoopbackHost(url.hostname)) return new Error(SERVER_MESSAGES.insecure);
  let path = url.pathname.replace(/\/+$/, "");
  if (path.endsWith("/api")) path = path.slice(0, -"/api".length);
  return url.origin + path;
}

/** The code as XXXX-XXXX in upper case, or null when it is not 8 letters and digits. */
export function normalizeCode(text: string): string | null {
  const plain = text.replace(/[^A-Za-z0-9]/g, "").toUpperCase();
  return plain.length === 8 ? `${plain.slice(0, 4)}-${plain.slice(4)}` : null;
}
