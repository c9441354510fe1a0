import type { IncomingMessage } from "node:http";
import { isObject, readJson } from "../http/body.js";
import { badRequest } from "../http/errors.js";
import type { Router } from "../http/router.js";
import { isName, isRecordId } from "../util/ids.js";
import type { RestoreTo, TestControls } from "./controls.js";
import { defaultFailBody } from "./intercepts.js";

const PREFIX = "/__test";

/** The HTTP face of the test controls. Registered only when test controls are on. */
export function testRoutes(router: Router, c: TestControls): void {
  const body = async (req: IncomingMessage): Promise<Record<string, unknown>> => {
    const b = await readJson(req, 16 * 1024 * 1024);
    if (b === null) return {};
    if (!isObject(b)) throw badRequest("request body must be a JSON object");
    return b;
  };
  const acct = (b: Record<string, unknown>): string | null => {
    if (b.account === undefined || b.account === null) return null;
    if (typeof b.account !== "string") throw badRequest("account must be an account id");
    return b.account;
  };

  router.post(`${PREFIX}/account`, async ({ req }) => {
    const b = await body(req);
    if (typeof b.email !== "string" || !/^[^\s@]+@[^\s@]+$/.test(b.email)) throw badRequest("email is required");
    const a = c.createAccount(b.email);
    return { id: a.id, email: a.email, role: a.role, epoch: a.epoch };
  });

  router.get(`${PREFIX}/account`, ({ url }) => {
    const a = c.account(url.searchParams.get("account"));
    return { id: a.id, email: a.email, role: a.role, epoch: a.epoch, seq: a.seq, deleted: a.deleted_at !== null };
  });

  router.post(`${PREFIX}/session`, async ({ req }) => {
    const b = await body(req);
    return c.session(acct(b), b.stale === true);
  });

  router.post(`${PREFIX}/device`, async ({ req }) => {
    const b = await body(req);
    return c.device(acct(b), typeof b.name === "string" ? b.name : undefined);
  });

  router.post(`${PREFIX}/pair-code`, async ({ req }) => {
    const b = await body(req);
    return c.pairCode(acct(b), typeof b.seconds === "number" ? b.seconds : undefined);
  });

  router.post(`${PREFIX}/snapshot`, async ({ req }) => ({ cells: c.snapshot(acct(await body(req))) }));

  router.post(`${PREFIX}/restore`, async ({ req }) => {
    const b = await body(req);
    const to = b.to ?? "keep";
    if (to !== "keep" && to !== "empty" && to !== "snapshot") {
      throw badRequest('to must be "keep", "empty" or "snapshot"');
    }
    return { epoch: c.restore(acct(b), to as RestoreTo) };
  });

  router.post(`${PREFIX}/fail`, async ({ req }) => {
    const b = await body(req);
    const status = b.status;
    if (typeof status !== "number" || !Number.isInteger(status) || status < 200 || status > 599) {
      throw badRequest("status must be an HTTP status");
    }
    const retryAfter = typeof b.retry_after === "number" ? b.retry_after : 5;
    const drop = b.drop === "before" || b.drop === "after" ? b.drop : undefined;
    c.intercepts().addFail({
      method: typeof b.method === "string" ? b.method.toUpperCase() : null,
      path: typeof b.path === "string" ? b.path : "/api/sync/push",
      count: typeof b.count === "number" && b.count > 0 ? Math.floor(b.count) : 1,
      status,
      ...(typeof b.raw === "string"
        ? { raw: b.raw }
        : { body: "body" in b ? b.body : defaultFailBody(status, retryAfter) }),
      ...(drop ? { drop } : {}),
    });
    return { ok: true };
  });

  router.post(`${PREFIX}/delay`, async ({ req }) => {
    const b = await body(req);
    if (typeof b.ms !== "number" || !(b.ms >= 0) || b.ms > 120_000) throw badRequest("ms must be 0 to 120000");
    c.intercepts().addDelay({
      method: typeof b.method === "string" ? b.method.toUpperCase() : null,
      path: typeof b.path === "string" ? b.path : "/api/sync/push",
      ms: b.ms,
      count: typeof b.count === "number" && b.count > 0 ? Math.floor(b.count) : null,
    });
    return { ok: true };
  });

  router.post(`${PREFIX}/clear`, () => {
    c.intercepts().clear();
    c.clearCuts();
    return { ok: true };
  });

  router.post(`${PREFIX}/page-size`, async ({ req }) => {
    const b = await body(req);
    c.setPageSize(typeof b.size === "number" ? b.size : NaN);
    return { ok: true };
  });

  router.post(`${PREFIX}/moved`, async ({ req }) => {
    const b = await body(req);
    const to = b.moved_to ?? null;
    if (to !== null && typeof to !== "string") throw badRequest("moved_to must be a text or null");
    c.setMovedTo(to);
    return { ok: true };
  });

  router.post(`${PREFIX}/revoke`, async ({ req }) => {
    const b = await body(req);
    if (typeof b.device !== "string") throw badRequest("device is required");
    c.revoke(b.device);
    return { ok: true };
  });

  router.post(`${PREFIX}/delete-account`, async ({ req }) => {
    c.deleteAccount(acct(await body(req)));
    return { ok: true };
  });

  router.post(`${PREFIX}/drop-sockets`, async ({ req }) => {
    const b = await body(req);
    return { dropped: c.dropSockets(acct(b), b.hard === true) };
  });

  router.get(`${PREFIX}/sockets`, ({ url }) => ({ count: c.sockets(url.searchParams.get("account")) }));

  router.post(`${PREFIX}/quota`, async ({ req }) => {
    const b = await body(req);
    const bytes = b.bytes ?? null;
    if (bytes !== null && typeof bytes !== "number") throw badRequest("bytes must be a number or null");
    c.setQuota(acct(b), bytes);
    return { ok: true };
  });

  router.post(`${PREFIX}/write`, async ({ req }) => {
    const b = await body(req);
    if (!Array.isArray(b.cells)) throw badRequest("cells must be a list");
    const cells = b.cells.map((x, i) => {
      if (!isObject(x) || !isName(x.t) || !isRecordId(x.id) || !isName(x.f) || !("v" in x)) {
        throw badRequest(`cells[${i}] must be {"t", "id", "f", "v"}`);
      }
      return { t: x.t, id: x.id, f: x.f, v: x.v };
    });
    return { seq: c.write(acct(b), cells) };
  });

  router.get(`${PREFIX}/note-body`, ({ url }) => {
    const id = url.searchParams.get("id");
    if (!isRecordId(id)) throw badRequest("id must be a note id");
    return c.noteBody(url.searchParams.get("account"), id);
  });

  router.get(`${PREFIX}/attachments`, ({ url }) => ({
    attachments: c.attachments(url.searchParams.get("account")),
  }));

  router.post(`${PREFIX}/cut-upload`, async ({ req }) => {
    const b = await body(req);
    c.cutUploads(acct(b), typeof b.after === "number" ? b.after : NaN, typeof b.count === "number" ? b.count : 1);
    return { ok: true };
  });

  router.post(`${PREFIX}/admin/fixtures`, async ({ req }) => {
    c.setAdminFixtures(await body(req));
    return { ok: true };
  });

  router.post(`${PREFIX}/admin/job`, async ({ req }) => {
    const b = await body(req);
    if (!isName(b.kind)) throw badRequest("kind must be a job kind");
    const num = (v: unknown) => (typeof v === "number" && Number.isFinite(v) ? v : null);
    c.putJob(acct(b), {
      kind: b.kind,
      fail_count: num(b.fail_count) ?? 0,
      last_error: typeof b.last_error === "string" ? b.last_error : null,
      last_ok_at: num(b.last_ok_at),
      due_at: num(b.due_at),
    });
    return { ok: true };
  });

  router.post(`${PREFIX}/admin/waitlist`, async ({ req }) => {
    const b = await body(req);
    if (typeof b.email !== "string" || !/^[^\s@]+@[^\s@]+$/.test(b.email)) throw badRequest("email is required");
    c.addToWaitlist(b.email.toLowerCase(), typeof b.reason === "string" ? b.reason : "capacity");
    return { ok: true };
  });

  router.post(`${PREFIX}/admin/audit`, async ({ req }) => {
    const b = await body(req);
    if (typeof b.action !== "string") throw badRequest("action is required");
    const text = (v: unknown) => (typeof v === "string" ? v : null);
    const count = typeof b.count === "number" && b.count >= 1 && b.count <= 10_000 ? Math.floor(b.count) : 1;
    return { id: c.writeAudit(text(b.actor), b.action, text(b.target), text(b.detail), count) };
  });

  router.get(`${PREFIX}/cells`, ({ url }) => {
    const a = c.account(url.searchParams.get("account"));
    return { account: a.id, epoch: a.epoch, seq: a.seq, cells: c.cells(a.id) };
  });
}
