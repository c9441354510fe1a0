import type { Authenticator } from "../auth/authenticate.js";
import { checkAccountHeader } from "../auth/guard.js";
import { readBody } from "../http/body.js";
import { badRequest, notFound } from "../http/errors.js";
import type { Router } from "../http/router.js";
import { SNIFF_BYTES, downloadHeaders } from "./download.js";
import { type Attachments, CHUNK_LIMIT, HASH, MAX_SIZE } from "./store.js";

export function attachmentRoutes(router: Router, d: { auth: Authenticator; attachments: Attachments }): void {
  const hashOf = (params: string[]): string => {
    const hash = params[0]!;
    if (!HASH.test(hash)) throw badRequest("malformed hash (64 lower-case hex digits)");
    return hash;
  };

  router.get("/api/attachments/:hash/status", ({ req, params }) => {
    const { account } = d.auth.request(req);
    checkAccountHeader(req, account);
    return d.attachments.status(account.id, hashOf(params));
  });

  router.put("/api/attachments/:hash", async ({ req, url, params }) => {
    const { account } = d.auth.request(req);
    checkAccountHeader(req, account);
    const hash = hashOf(params);
    const size = whole(url.searchParams.get("size"), "size", MAX_SIZE);
    const offset = whole(url.searchParams.get("offset"), "offset", size);
    let chunk = await readBody(req, CHUNK_LIMIT);
    const keep = d.attachments.takeCut(account.id);
    if (keep !== null) chunk = chunk.subarray(0, Math.min(keep, chunk.length));
    const status = d.attachments.put(account.id, hash, offset, size, chunk);
    if (keep === null) return status;
    // The test's cut: the bytes kept are held, the reply never arrives.
    req.socket.destroy();
    return undefined;
  });

  // Downloads carry no marker header: a browser loads them as an image's source.
  router.get("/api/attachments/:hash", ({ req, res, params }) => {
    const { account } = d.auth.request(req, { marker: false });
    const hash = hashOf(params);
    const found = d.attachments.find(account.id, hash, SNIFF_BYTES);
    if (!found) throw notFound();
    const headers = downloadHeaders(hash, found.size, found.head);
    if (req.headers["if-none-match"] === headers.ETag) {
      // A 304 has no body, so it names no length.
      const notModified = { ...headers };
      delete notModified["Content-Length"];
      res.writeHead(304, notModified);
      res.end();
      return undefined;
    }
    res.writeHead(200, headers);
    if (req.method === "HEAD") {
      res.end();
      return undefined;
    }
    const bytes = d.attachments.open(account.id, hash);
    bytes.on("error", () => res.destroy());
    bytes.pipe(res);
    return undefined;
  });
}

/** A query parameter holding a whole number from 0 to `max`. */
function whole(text: string | null, name: string, max: number): number {
  if (text === null || !/^\d{1,10}$/.test(text) || Number(text) > max) {
    throw badRequest(`${name} must be a whole number from 0 to ${max}`);
  }
  return Number(text);
}
