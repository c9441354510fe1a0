import type { Authenticator } from "../auth/authenticate.js";
import type { Attachments } from "../attachments/store.js";
import { apiError, notFound, tooManyRequests } from "../http/errors.js";
import type { Router } from "../http/router.js";
import type { NoteBodies } from "../notes/bodies.js";
import type { Cells } from "../sync/cells.js";
import type { Clock } from "../util/time.js";
import { buildExport, Exports } from "./export.js";

export function exportRoutes(
  router: Router,
  d: { auth: Authenticator; cells: Cells; bodies: NoteBodies; attachments: Attachments; exports: Exports; now: Clock },
): void {
  const running = new Set<string>();

  router.post("/api/account/export", async ({ req }) => {
    const { account } = d.auth.request(req);
    if (running.has(account.id)) throw apiError(409, "export_running");
    const wait = d.exports.waitFor(account.id);
    if (wait > 0) throw tooManyRequests(wait, "export_limited");
    running.add(account.id);
    try {
      const bytes = await buildExport(d, account.id, d.now());
      const { token, expires } = d.exports.add(account.id, bytes);
      return { path: `/account/export/${token}`, expires_at: Math.floor(expires / 1000) };
    } finally {
      running.delete(account.id);
    }
  });

  // The path is the credential: the desktop fetches it without a cookie or token.
  router.get("/api/account/export/:token", ({ res, params }) => {
    const bytes = d.exports.take(params[0] ?? "");
    if (!bytes) throw notFound();
    res.writeHead(200, {
      "Content-Type": "application/zip",
      "Content-Length": String(bytes.length),
      "Content-Disposition": 'attachment; filename="hollyvane-export.zip"',
      "Cache-Control": "no-store",
      "X-Content-Type-Options": "nosniff",
    });
    res.end(bytes);
    return undefined;
  });
}
