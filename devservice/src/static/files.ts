import { createReadStream, existsSync, statSync } from "node:fs";
import type { IncomingMessage, ServerResponse } from "node:http";
import { extname, join, normalize, sep } from "node:path";
import { sendHtml } from "../http/reply.js";

const TYPES: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json; charset=utf-8",
  ".webmanifest": "application/manifest+json; charset=utf-8",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".jpeg": "image/jpeg",
  ".gif": "image/gif",
  ".webp": "image/webp",
  ".ico": "image/x-icon",
  ".woff": "font/woff",
  ".woff2": "font/woff2",
  ".ttf": "font/ttf",
  ".txt": "text/plain; charset=utf-8",
  ".map": "application/json; charset=utf-8",
  ".wasm": "application/wasm",
  ".mp3": "audio/mpeg",
  ".ogg": "audio/ogg",
  ".wav": "audio/wav",
};

/**
 * The web build at the origin root. Paths that name no file get index.html, so every app
 * route loads the app; a missing file with an extension (a stale asset) is a plain 404.
 */
export class StaticFiles {
  constructor(private readonly root: string | null) {}

  serve(req: IncomingMessage, res: ServerResponse, pathname: string): void {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { Allow: "GET, HEAD", "Content-Length": 0 });
      res.end();
      return;
    }
    if (this.root === null || !existsSync(join(this.root, "index.html"))) {
      sendHtml(res, 503, notBuiltPage(this.root));
      return;
    }
    const file = this.resolve(pathname);
    if (file) return this.send(req, res, file);
    const wantsPage = extname(pathname) === "" || (req.headers.accept ?? "").includes("text/html");
    if (!wantsPage) {
      res.writeHead(404, { "Content-Type": "text/plain; charset=utf-8", "Content-Length": 9 });
      res.end("not found");
      return;
    }
    this.send(req, res, join(this.root, "index.html"));
  }

  /** The file under the root that the path names, or null. Never leaves the root. */
  private resolve(pathname: string): string | null {
    let decoded: string;
    try {
      decoded = decodeURIComponent(pathname);
    } catch {
      return null;
    }
    if (decoded.includes("\0")) return null;
    const root = normalize(this.root! + sep);
    const full = normalize(join(root, decoded));
    if (!full.startsWith(root)) return null;
    try {
      return statSync(full).isFile() ? full : null;
    } catch {
      return null;
    }
  }

  private send(req: IncomingMessage, res: ServerResponse, file: string): void {
    const size = statSync(file).size;
    const hashed = file.includes(`${sep}assets${sep}`);
    res.writeHead(200, {
      "Content-Type": TYPES[extname(file).toLowerCase()] ?? "application/octet-stream",
      "Content-Length": size,
      "Cache-Control": hashed ? "public, max-age=31536000, immutable" : "no-cache",
      "X-Content-Type-Options": "nosniff",
    });
    if (req.method === "HEAD") {
      res.end();
      return;
    }
    createReadStream(file).pipe(res);
  }
}

function notBuiltPage(root: string | null): string {
  const where = root ? `in ${root}` : "(no web folder was given)";
  return `<!doctype html><meta charset="utf-8"><title>Hollyvane (local)</title>
<p>The web app isn’t built yet ${where.replace(/[<&>]/g, "")}. Run <code>make build</code>, then reload.</p>
<p>The API answers under <code>/api</code>.</p>`;
}
