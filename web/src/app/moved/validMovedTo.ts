// A move address reported by the service is only followed when it is a
// sound address of another origin.
import { isSecureOrLocal } from "../pairing/loopback";

function pageOrigin(): string {
  return typeof location !== "undefined" ? location.origin : "";
}

/**
 * The move address (origin and path without trailing slashes), or null. A
 * desktop passes an empty current origin, so that any origin passes.
 */
export function validMovedTo(text: unknown, currentOrigin: string = pageOrigin()): string | null {
  if (typeof text !== "string" || text === "") return null;
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  if (!isSecureOrLocal(url)) return null;
  if (url.origin === currentOrigin) return null;
  if (url.username !== "" || url.password !== "") return null;
  return url.origin + url.pathname.replace(/\/+$/, "");
}

/** The origin of a validated move address. */
export function originOf(address: string): string {
  return new URL(address).origin;
}

/** The address without its scheme, as the texts show it. */
export function hostOf(address: string): string {
  return address.replace(/^[a-z][a-z0-9+.-]*:\/\//i, "");
}
