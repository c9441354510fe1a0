import type { Accounts } from "../auth/accounts.js";
import { readJsonObject } from "../http/body.js";
import { badRequest, notFound } from "../http/errors.js";
import type { Ctx, Router } from "../http/router.js";
import type { ErrorReports } from "../outbox/errorReports.js";
import { FEEDBACK_STATUSES, type FeedbackStatus, type FeedbackStore } from "../outbox/feedback.js";
import { isName, isUuid } from "../util/ids.js";
import type { Clock } from "../util/time.js";
import type { Alerts } from "./alerts.js";
import { MAX_AUDIT_PAGE, type AuditLog } from "./audit.js";
import { readRange, utcDay } from "./dates.js";
import type { AdminGate } from "./gate.js";
import { MAX_NOTE, type Invites } from "./invites.js";
import type { Jobs } from "./jobs.js";
import { health, overview, type OverviewDeps } from "./overview.js";
import type { People } from "./people.js";
import { pullSearch, searchReply, trafficReply } from "./siteFigures.js";

export interface AdminRouteDeps {
  gate: AdminGate;
  accounts: Accounts;
  people: People;
  invites: Invites;
  jobs: Jobs;
  audit: AuditLog;
  alerts: Alerts;
  feedback: FeedbackStore;
  errors: ErrorReports;
  overview: OverviewDeps;
  now: Clock;
}

const P = "/api/admin";
const FINGERPRINT = /^[0-9a-f]{8,64}$/;
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

function userId(value: string): string {
  if (!isUuid(value)) throw badRequest("malformed user id");
  return value;
}

function feedbackId(value: string): string {
  if (!isUuid(value)) throw badRequest("malformed feedback id");
  return value;
}

function email(value: unknown): string {
  const text = typeof value === "string" ? value.trim().toLowerCase() : "";
  if (text.length > 254 || !EMAIL.test(text)) throw badRequest("that is not an email address");
  return text;
}

function oneOf<T extends string>(value: string | null, allowed: readonly T[], fallback: T, name: string): T {
  if (value === null || value === "") return fallback;
  if (!(allowed as readonly string[]).includes(value)) throw badRequest(`${name} must be one of ${allowed.join(", ")}`);
  return value as T;
}

/**
 * The owner's console. Every call passes the gate first, so a caller who may not use the
 * console learns nothing from the paths, ids or bodies it sends.
 */
export function adminRoutes(router: Router, d: AdminRouteDeps): void {
  const admin =
    (handler: (ctx: Ctx, actor: string) => unknown) =>
    (ctx: Ctx): unknown =>
      handler(ctx, d.gate.check(ctx.req).account.id);
  const done = { ok: true };

  router.get(`${P}/overview`, admin(() => overview(d.overview)));

  router.get(`${P}/alerts`, admin(() => d.alerts.state(health(d.overview))));
  router.post(
    `${P}/alerts/check`,
    admin(() => {
      d.alerts.check(health(d.overview));
      return done;
    }),
  );
  router.post(`${P}/alerts/test-email`, admin(() => d.alerts.testEmail()));

  router.get(`${P}/allowlist`, admin(() => ({ allowlist: d.invites.allowlist() })));
  router.post(
    `${P}/allowlist`,
    admin(async ({ req }, actor) => {
      const body = await readJsonObject(req);
      const address = email(body.email);
      const note = typeof body.note === "string" ? body.note.trim() : "";
      if (note.length > MAX_NOTE) throw badRequest(`the note is longer than ${MAX_NOTE} characters`);
      const added = d.invites.allow(address, note);
      d.audit.write(actor, "allowlist.add", d.accounts.byEmail(address)?.id ?? null, added ? address : `${address} (note changed)`);
      return { ok: true, added };
    }),
  );
  router.delete(
    `${P}/allowlist/:email`,
    admin(({ params }, actor) => {
      const address = email(params[0]);
      if (!d.invites.disallow(address)) throw notFound("not on the allowlist");
      d.audit.write(actor, "allowlist.remove", null, address);
      return done;
    }),
  );

  router.get(`${P}/waitlist`, admin(() => ({ waitlist: d.invites.waitlist() })));
  router.delete(
    `${P}/waitlist/:email`,
    admin(({ params }, actor) => {
      const address = email(params[0]);
      if (!d.invites.unwait(address)) throw notFound("not on the waitlist");
      d.audit.write(actor, "waitlist.remove", null, address);
      return done;
    }),
  );

  router.get(`${P}/users`, admin(() => ({ users: d.people.rows() })));
  router.get(`${P}/users/:id`, admin(({ params }, actor) => d.people.detail(actor, userId(params[0]!))));
  for (const [action, run] of [
    ["disable", (a: string, id: string) => d.people.disable(a, id)],
    ["enable", (a: string, id: string) => d.people.enable(a, id)],
    ["signout", (a: string, id: string) => d.people.signOut(a, id)],
  ] as const) {
    router.post(
      `${P}/users/:id/${action}`,
      admin(({ params }, actor) => {
        run(actor, userId(params[0]!));
        return done;
      }),
    );
  }
  router.delete(
    `${P}/users/:id`,
    admin(({ params }, actor) => {
      d.people.delete(actor, userId(params[0]!));
      return done;
    }),
  );
  router.delete(
    `${P}/users/:id/devices/:device`,
    admin(({ params }, actor) => {
      const device = params[1]!;
      if (!isUuid(device)) throw badRequest("malformed device id");
      d.people.signOutDevice(actor, userId(params[0]!), device);
      return done;
    }),
  );

  router.get(
    `${P}/jobs`,
    admin(({ url }) => {
      const failing = d.jobs.failing();
      return {
        jobs: failing.map((j) => ({
          user_id: j.account_id,
          email: d.accounts.byId(j.account_id)?.email ?? null,
          kind: j.kind,
          fail_count: j.fail_count,
          last_ok_at: j.last_ok_at,
          due_at: j.due_at,
          last_error: j.last_error,
        })),
        failing: url.searchParams.get("failing") === "1",
      };
    }),
  );
  router.post(
    `${P}/jobs/:user/:kind/retry`,
    admin(({ params }, actor) => {
      const user = userId(params[0]!);
      const kind = params[1]!;
      if (!isName(kind)) throw badRequest("malformed job kind");
      if (!d.jobs.retry(user, kind)) throw notFound("no such job");
      d.audit.write(actor, "job.retry", user, kind);
      return done;
    }),
  );

  router.get(`${P}/trash`, admin(() => ({ trash: d.people.trash() })));
  router.post(
    `${P}/trash/:user/purge`,
    admin(({ params }, actor) => {
      d.people.purge(actor, userId(params[0]!));
      return done;
    }),
  );

  router.get(
    `${P}/audit`,
    admin(({ url }) => {
      const rawBefore = url.searchParams.get("before");
      const rawLimit = url.searchParams.get("limit");
      const before = rawBefore === null || rawBefore === "" ? null : Number(rawBefore);
      const limit = rawLimit === null || rawLimit === "" ? 50 : Number(rawLimit);
      if (before !== null && (!Number.isSafeInteger(before) || before < 1)) throw badRequest("before must be an entry id");
      if (!Number.isSafeInteger(limit) || limit < 1 || limit > MAX_AUDIT_PAGE) throw badRequest(`limit must be 1 to ${MAX_AUDIT_PAGE}`);
      return { entries: d.audit.page(before, limit) };
    }),
  );

  router.get(
    `${P}/traffic`,
    admin(({ url }) => {
      const range = readRange(url, utcDay(d.now()));
      const filter = (name: string) => {
        const v = url.searchParams.get(name);
        return v === null || v === "" ? null : v.slice(0, 200);
      };
      return trafficReply(d.overview.fixtures, d.accounts.all(), range, { source: filter("source"), campaign: filter("campaign") });
    }),
  );
  router.get(`${P}/search`, admin(({ url }) => searchReply(d.overview.fixtures, readRange(url, utcDay(d.now())))));
  router.post(`${P}/search/refresh`, admin(() => pullSearch(d.overview.fixtures, d.now)));

  router.get(
    `${P}/errors`,
    admin(({ url }) => ({ errors: d.errors.list(oneOf(url.searchParams.get("status"), ["open", "resolved", "all"] as const, "open", "status")) })),
  );
  router.get(
    `${P}/errors/summary`,
    admin(() => ({ ...d.errors.summary(), feedback_new: d.feedback.countNew(), crash_free: d.errors.crashFree(7) })),
  );
  for (const action of ["resolve", "reopen"] as const) {
    router.post(
      `${P}/errors/:fingerprint/${action}`,
      admin(({ params }, actor) => {
        const fp = params[0]!;
        if (!FINGERPRINT.test(fp)) throw badRequest("malformed fingerprint");
        const changed = action === "resolve" ? d.errors.resolve(fp) : d.errors.reopen(fp);
        if (!changed) throw notFound("no such error group");
        d.audit.write(actor, `error.${action}`, null, fp);
        return done;
      }),
    );
  }

  router.get(
    `${P}/feedback`,
    admin(({ url }) => ({
      feedback: d.feedback.list(oneOf(url.searchParams.get("status"), [...FEEDBACK_STATUSES, "all"] as const, "all", "status")),
    })),
  );
  router.post(
    `${P}/feedback/:id/status`,
    admin(async ({ req, params }, actor) => {
      const id = feedbackId(params[0]!);
      const body = await readJsonObject(req);
      const status = typeof body.status === "string" ? body.status : "";
      if (!(FEEDBACK_STATUSES as readonly string[]).includes(status)) throw badRequest('status must be "new", "read" or "done"');
      if (!d.feedback.setStatus(id, status as FeedbackStatus)) throw notFound("no such feedback");
      d.audit.write(actor, "feedback.status", null, `${id} ${status}`);
      return done;
    }),
  );
  router.delete(
    `${P}/feedback/:id`,
    admin(({ params }, actor) => {
      const id = feedbackId(params[0]!);
      if (!d.feedback.remove(id)) throw notFound("no such feedback");
      d.audit.write(actor, "feedback.delete", null, id);
      return done;
    }),
  );
  // An image source: the page cannot add the marker header to it, so only this GET goes without.
  router.get(`${P}/feedback/:id/screenshot`, ({ req, res, params }) => {
    d.gate.check(req, { image: true });
    const shot = d.feedback.screenshot(feedbackId(params[0]!));
    if (!shot) throw notFound("no screenshot");
    res.writeHead(200, {
      "Content-Type": shot.type,
      "Content-Length": String(shot.bytes.length),
      "X-Content-Type-Options": "nosniff",
      "Content-Security-Policy": "sandbox",
      "Cache-Control": "private, no-store",
      "Cross-Origin-Resource-Policy": "same-origin",
    });
    res.end(req.method === "HEAD" ? undefined : shot.bytes);
    return undefined;
  });
}
