// What the page's address names, read before the router starts.
import { decodeSegment } from "../../lib/decodeSegment";

/**
 * The note of a `/notes/{id}` address inside the router's base, or null. An
 * id that cannot be decoded names no note.
 */
export function noteInAddress(pathname: string, base: string): string | null {
  if (!pathname.startsWith(base)) return null;
  const match = /^\/notes\/([^/]+)\/?$/.exec(pathname.slice(base.length));
  return match ? decodeSegment(match[1]!) : null;
}
