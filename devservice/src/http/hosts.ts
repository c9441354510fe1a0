import type { IncomingMessage } from "node:http";
import { hostName, isLoopbackHost } from "../util/loopback.js";

/**
 * The stand-in listens on loopback only; a Host header naming any other host means a page
 * reached it through a rebound DNS name, so such requests are refused.
 */
export function hostAllowed(req: IncomingMessage, extra: string[]): boolean {
  const host = req.headers.host;
  if (!host) return false;
  const name = hostName(host).toLowerCase();
  return isLoopbackHost(name) || extra.includes(name);
}

/** This service's origin as the request addressed it. */
export function ownOrigin(req: IncomingMessage): string {
  return `http://${req.headers.host ?? "127.0.0.1"}`;
}

/** True when the request carries no Origin or names this service's own origin. */
export function fromOwnOrigin(req: IncomingMessage): boolean {
  const origin = req.headers.origin;
  return origin === undefined || origin === ownOrigin(req);
}
