import type { IncomingMessage, ServerResponse } from "node:http";
import { sendJson } from "./reply.js";

const ALLOW_METHODS = "GET, POST, PUT, PATCH, DELETE";
const ALLOW_HEADERS =
  "Authorization, Content-Type, X-Hollyvane, X-Hollyvane-Client, X-Hollyvane-Account";

/**
 * Cross-origin access for the desktop, whose page runs at its own scheme's origin and calls
 * with a bearer token and no cookies. Only listed origins are named back, and never with
 * Allow-Credentials, so no other site can ride on a browser's session cookie.
 */
export class Cors {
  private readonly allowed: Set<string>;

  constructor(origins: string[]) {
    this.allowed = new Set(origins);
  }

  isAllowed(origin: string | undefined): boolean {
    return origin !== undefined && this.allowed.has(origin);
  }

  /** Adds the headers of an actual (non-preflight) reply to a listed origin. */
  decorate(req: IncomingMessage, res: ServerResponse): void {
    res.setHeader("Vary", "Origin");
    const origin = req.headers.origin;
    if (!this.isAllowed(origin)) return;
    res.setHeader("Access-Control-Allow-Origin", origin!);
    res.setHeader("Access-Control-Expose-Headers", "Retry-After");
  }

  /** Answers a preflight; returns false when the request is not one. */
  preflight(req: IncomingMessage, res: ServerResponse): boolean {
    if (req.method !== "OPTIONS" || !req.headers["access-control-request-method"]) return false;
    const origin = req.headers.origin;
    if (!this.isAllowed(origin)) {
      sendJson(res, 403, { error: "origin not allowed" }, { Vary: "Origin" });
      return true;
    }
    res.writeHead(204, {
      "Access-Control-Allow-Origin": origin!,
      "Access-Control-Allow-Methods": ALLOW_METHODS,
      "Access-Control-Allow-Headers": ALLOW_HEADERS,
      "Access-Control-Max-Age": "600",
      Vary: "Origin",
      "Content-Length": 0,
    });
    res.end();
    return true;
  }
}
