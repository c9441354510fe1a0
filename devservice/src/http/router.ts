import type { IncomingMessage, ServerResponse } from "node:http";
import { apiError, badRequest } from "./errors.js";

export interface Ctx {
  req: IncomingMessage;
  res: ServerResponse;
  url: URL;
  /** Decoded path parameters, in pattern order. */
  params: string[];
}

/**
 * A handler returns the JSON body of a 200 reply, or undefined once it has written the
 * reply itself (HTML, redirects, other statuses).
 */
export type Handler = (ctx: Ctx) => unknown;

interface Route {
  method: string;
  pattern: RegExp;
  handler: Handler;
}

export class Router {
  private readonly routes: Route[] = [];

  /** `path` may hold ":name" segments, each matching one non-empty path segment. */
  add(method: string, path: string, handler: Handler): this {
    const source = path
      .split("/")
      .map((seg) => (seg.startsWith(":") ? "([^/]+)" : seg.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")))
      .join("/");
    this.routes.push({ method, pattern: new RegExp(`^${source}$`), handler });
    return this;
  }

  get = (path: string, h: Handler): this => this.add("GET", path, h);
  post = (path: string, h: Handler): this => this.add("POST", path, h);
  put = (path: string, h: Handler): this => this.add("PUT", path, h);
  patch = (path: string, h: Handler): this => this.add("PATCH", path, h);
  delete = (path: string, h: Handler): this => this.add("DELETE", path, h);

  /**
   * The handler for a request with its decoded parameters, or null when no route has the
   * path. A path that exists under another method fails with 405.
   */
  match(method: string, pathname: string): { handler: Handler; params: string[] } | null {
    let pathExists = false;
    for (const route of this.routes) {
      const m = route.pattern.exec(pathname);
      if (!m) continue;
      pathExists = true;
      if (route.method !== method && !(method === "HEAD" && route.method === "GET")) continue;
      return { handler: route.handler, params: m.slice(1).map(decodeSegment) };
    }
    if (pathExists) throw apiError(405, "method not allowed");
    return null;
  }
}

function decodeSegment(seg: string): string {
  try {
    return decodeURIComponent(seg);
  } catch {
    throw badRequest("malformed path segment");
  }
}
