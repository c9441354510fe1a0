import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { dirname } from "node:path";
import { Alerts } from "./admin/alerts.js";
import { AuditLog } from "./admin/audit.js";
import { emptyFixtures } from "./admin/fixtures.js";
import { AdminGate } from "./admin/gate.js";
import { Invites } from "./admin/invites.js";
import { Jobs } from "./admin/jobs.js";
import { People } from "./admin/people.js";
import { RequestCounter } from "./admin/requests.js";
import { adminRoutes } from "./admin/routes.js";
import { accountRoutes } from "./account/routes.js";
import { Exports } from "./account/export.js";
import { exportRoutes } from "./account/exportRoutes.js";
import { defaultSignup, signupRoutes } from "./account/signup.js";
import { attachmentRoutes } from "./attachments/routes.js";
import { DiskBlobs, SqliteBlobs } from "./attachments/blobs.js";
import { Attachments } from "./attachments/store.js";
import { Accounts } from "./auth/accounts.js";
import { Authenticator } from "./auth/authenticate.js";
import { Devices } from "./auth/devices.js";
import { authRoutes, type GoogleStatus } from "./auth/routes.js";
import { FakeGoogle } from "./calendar/fakeGoogle.js";
import { calendarRoutes } from "./calendar/routes.js";
import { Meta, openDatabase, type Db } from "./db/database.js";
import { PairingCodes } from "./devices/pairing.js";
import { deviceRoutes } from "./devices/routes.js";
import { Cors } from "./http/cors.js";
import { ApiError, RequestAborted } from "./http/errors.js";
import { fromOwnOrigin, hostAllowed } from "./http/hosts.js";
import { sendJson } from "./http/reply.js";
import { Router } from "./http/router.js";
import { Handoffs } from "./moves/handoffs.js";
import { moveRoutes } from "./moves/routes.js";
import { NoteBodies } from "./notes/bodies.js";
import { NoteMaker } from "./notes/made.js";
import { noteRoutes } from "./notes/routes.js";
import { ErrorReports } from "./outbox/errorReports.js";
import { FeedbackStore } from "./outbox/feedback.js";
import { outboxRoutes, clientOf } from "./outbox/routes.js";
import { resolveOptions, type ServiceOptions } from "./options.js";
import type { LiveSettings } from "./state.js";
import { StaticFiles } from "./static/files.js";
import { Cells } from "./sync/cells.js";
import { syncRoutes } from "./sync/routes.js";
import { ServiceClock } from "./sync/stamps.js";
import { TestControls } from "./testing/controls.js";
import { type FailRule, Intercepts } from "./testing/intercepts.js";
import { testRoutes } from "./testing/routes.js";
import { Purger } from "./trash/purge.js";
import { trashRoutes } from "./trash/routes.js";
import { SocketHub } from "./ws/hub.js";

export type { ServiceOptions } from "./options.js";

export interface Service {
  /** "http://127.0.0.1:<port>" */
  origin: string;
  port: number;
  /** The local account made on first start. */
  defaultAccount: { id: string; email: string };
  /** A fresh pairing code for an account (the default one unless given). */
  issuePairCode(accountId?: string, seconds?: number): { code: string; expires_in: number };
  /** The test controls, present only when they were enabled. */
  controls: TestControls | null;
  /** Cells, accounts and the purge, for modules and tests in this process. */
  cells: Cells;
  purger: Purger;
  bodies: NoteBodies;
  attachments: Attachments;
  db: Db;
  close(): Promise<void>;
}

export async function startService(options: ServiceOptions = {}): Promise<Service> {
  const o = resolveOptions(options);
  const db = openDatabase(o.data);
  const meta = new Meta(db);
  const clock = new ServiceClock(o.now);
  clock.load(meta.get("clock"));

  const settings: LiveSettings = { pageSize: o.pageSize, movedTo: null, signup: defaultSignup(), drive: new Map() };
  const accounts = new Accounts(db, o.now, o.quotaBytes);
  const devices = new Devices(db, o.now, o.idleDays);
  const auth = new Authenticator(accounts, devices);
  const cells = new Cells(db, meta, clock, o.now);
  const codes = new PairingCodes(db, o.now, o.pairCodeTries);
  const handoffs = new Handoffs(db, o.now);
  const purger = new Purger(db, cells, o.now);
  const bodies = new NoteBodies(db, cells);
  const maker = new NoteMaker(cells, bodies, o.now);
  const blobs = o.attachmentsDir === null ? new SqliteBlobs(db) : new DiskBlobs(o.attachmentsDir);
  const attachments = new Attachments(db, blobs, cells, accounts, o.now);
  cells.countOtherBytes((accountId) => attachments.usage(accountId));
  purger.onPurged((accountId, purged) =>
    bodies.drop(
      accountId,
      purged.filter((r) => r.type === "note").map((r) => r.id),
    ),
  );
  const hub = new SocketHub(auth, accounts, cells, {
    authTimeoutMs: o.socketAuthTimeoutMs,
    pingMs: o.socketPingMs,
    waitingMax: o.socketWaitingMax,
    allowedHosts: o.allowedHosts,
  });

  const audit = new AuditLog(db, o.now);
  accounts.onCreate((account) => audit.write(account.id, "user.create", account.id));
  const errors = new ErrorReports(db, o.now);
  const feedback = new FeedbackStore(db, o.now);
  const jobs = new Jobs(db, o.now);
  const invites = new Invites(db, o.now);
  const fixtures = emptyFixtures();
  const alerts = new Alerts(o.now, fixtures);
  const requests = new RequestCounter(o.now);
  const google = new FakeGoogle(o.now, (accountId, ids, list) => hub.calendarNews(accountId, ids, list, o.now()));
  const googleStatus = (accountId: string): GoogleStatus => {
    const status = google.google(accountId);
    return { ...status, email: status.connected ? (accounts.byId(accountId)?.email ?? null) : null, missing: [] };
  };
  const people = new People({ db, accounts, devices, cells, bodies, attachments, hub, jobs, audit, google: googleStatus, now: o.now });

  const defaultAccount = accounts.ensure(o.defaultEmail);
  const cors = new Cors(o.corsOrigins);

  const router = new Router();
  authRoutes(router, {
    auth,
    accounts,
    devices,
    hub,
    settings,
    defaultEmail: o.defaultEmail,
    google: googleStatus,
    connectGoogle: (accountId, email) => google.grant(accountId, email),
    appStarted: (req) => {
      const client = clientOf(req);
      if (client !== null) errors.started(client);
    },
  });
  moveRoutes(router, { auth, accounts, devices, handoffs, settings });
  syncRoutes(router, { auth, accounts, cells, settings, now: o.now });
  deviceRoutes(router, {
    auth,
    accounts,
    devices,
    codes,
    hub,
    now: o.now,
    pairCodeSeconds: o.pairCodeSeconds,
    pairAttempts: o.pairAttempts,
    pairWindowMs: o.pairWindowMs,
    appOrigin: (origin) => cors.isAllowed(origin),
    idleDays: o.idleDays,
  });
  trashRoutes(router, { auth, purger });
  signupRoutes(router, { signup: settings.signup, invites, now: o.now });
  accountRoutes(router, { auth, people, now: o.now, drive: (id) => settings.drive.get(id) ?? null });
  noteRoutes(router, { auth, bodies, maker });
  attachmentRoutes(router, { auth, attachments });
  calendarRoutes(router, { auth, google });
  outboxRoutes(router, { auth, feedback, errors });
  exportRoutes(router, { auth, cells, bodies, attachments, exports: new Exports(o.now), now: o.now });
  adminRoutes(router, {
    gate: new AdminGate(auth, o.now),
    accounts,
    people,
    invites,
    jobs,
    audit,
    alerts,
    feedback,
    errors,
    overview: {
      accounts,
      devices,
      people,
      jobs,
      hub,
      requests,
      fixtures,
      google: googleStatus,
      dataDir: o.data === ":memory:" ? tmpdir() : dirname(o.data),
      startedAt: o.now(),
      now: o.now,
    },
    now: o.now,
  });

  const intercepts = new Intercepts();
  const controls = o.testControls
    ? new TestControls({
        accounts,
        devices,
        codes,
        cells,
        bodies,
        maker,
        attachments,
        hub,
        settings,
        intercepts,
        google,
        pairCodeSeconds: o.pairCodeSeconds,
        defaultAccountId: defaultAccount.id,
        admin: { fixtures, jobs, invites, audit },
      })
    : null;
  if (controls) testRoutes(router, controls);

  const files = new StaticFiles(o.web);

  const handle = async (req: IncomingMessage, res: ServerResponse): Promise<void> => {
    if (!hostAllowed(req, o.allowedHosts)) {
      sendJson(res, 421, { error: "unknown host" });
      return;
    }
    let url: URL;
    try {
      url = new URL(req.url ?? "/", "http://service.invalid");
    } catch {
      throw new ApiError(400, { error: "malformed request target" });
    }
    const path = url.pathname;
    const isApi = path === "/api" || path.startsWith("/api/");
    const isTest = path.startsWith("/__test/");
    if (isApi) {
      res.once("finish", () => requests.count(res.statusCode));
      cors.decorate(req, res);
      if (cors.preflight(req, res)) return;
    }
    if (isTest && !controls) throw new ApiError(404, { error: "test controls are off" });
    // Web pages may post to loopback too; only tools, never a page of another site, drive tests.
    if (isTest && !fromOwnOrigin(req)) throw new ApiError(403, { error: "not from a web page" });
    if (!isApi && !isTest) {
      files.serve(req, res, path);
      return;
    }
    const intercept = controls && isApi ? intercepts.take(req.method ?? "GET", path) : null;
    if (intercept && intercept.delayMs > 0) await sleep(intercept.delayMs);
    if (intercept?.fail) {
      if (!forceFailure(req, res, intercept.fail)) return;
    }
    const match = router.match(req.method ?? "GET", path);
    if (!match) throw new ApiError(404, { error: "not found" });
    const result = await match.handler({ req, res, url, params: match.params });
    if (result !== undefined && !res.headersSent) sendJson(res, 200, result);
  };

  const server = createServer((req, res) => {
    handle(req, res).catch((err: unknown) => {
      if (err instanceof RequestAborted) {
        o.log(`${req.method} ${req.url}: ${err.message}`);
        res.destroy();
        return;
      }
      if (res.headersSent) {
        res.destroy();
        return;
      }
      if (err instanceof ApiError) {
        sendJson(res, err.status, err.body, err.headers);
        return;
      }
      o.log(`${req.method} ${req.url}: ${err instanceof Error ? (err.stack ?? err.message) : String(err)}`);
      try {
        errors.serverError(err instanceof Error ? err.message : String(err), `${req.method} ${routeOf(req.url)}`);
      } catch {
        // Recording the failure must never hide the reply.
      }
      sendJson(res, 500, { error: "internal error" });
    });
  });
  server.headersTimeout = 30_000;
  server.requestTimeout = 120_000;
  // Idle connections stay open longer than any client keeps them, so a client
  // never sends a request on one the service is just closing (a reset).
  server.keepAliveTimeout = 65_000;
  hub.attach(server);

  await new Promise<void>((resolve, reject) => {
    server.once("error", reject);
    server.listen(o.port, "127.0.0.1", () => {
      server.off("error", reject);
      resolve();
    });
  });
  const port = (server.address() as AddressInfo).port;

  let closed = false;
  return {
    origin: `http://127.0.0.1:${port}`,
    port,
    defaultAccount: { id: defaultAccount.id, email: defaultAccount.email },
    issuePairCode: (accountId, seconds) =>
      codes.issue(accountId ?? defaultAccount.id, seconds ?? o.pairCodeSeconds),
    controls,
    cells,
    purger,
    bodies,
    attachments,
    db,
    close: async () => {
      if (closed) return;
      closed = true;
      hub.close();
      await new Promise<void>((resolve) => {
        server.close(() => resolve());
        server.closeAllConnections();
      });
      db.close();
    },
  };
}

/**
 * Applies a forced failure. Returns true when the request should still be handled
 * (a reply that is cut after handling), false when the reply is already settled.
 */
function forceFailure(req: IncomingMessage, res: ServerResponse, rule: FailRule): boolean {
  if (rule.drop === "before") {
    req.socket.destroy();
    return false;
  }
  if (rule.drop === "after") {
    // Let the handler run, then lose its reply on the way back.
    res.writeHead = (() => res) as unknown as ServerResponse["writeHead"];
    res.write = (() => true) as unknown as ServerResponse["write"];
    res.end = (() => {
      req.socket.destroy();
      return res;
    }) as unknown as ServerResponse["end"];
    return true;
  }
  if (rule.raw !== undefined) {
    res.writeHead(rule.status, {
      "Content-Type": "text/html; charset=utf-8",
      "Content-Length": Buffer.byteLength(rule.raw),
    });
    res.end(rule.raw);
    return false;
  }
  const body = rule.body ?? null;
  const retry =
    rule.status === 429 && typeof body === "object" && body !== null
      ? (body as { retry_after?: unknown }).retry_after
      : undefined;
  const headers: Record<string, string> =
    typeof retry === "number" ? { "Retry-After": String(retry) } : {};
  sendJson(res, rule.status, JSON.stringify(body), headers);
  return false;
}

/** The request's path with ids and other long segments as ":id", for grouping failures. */
function routeOf(url: string | undefined): string {
  const path = (url ?? "/").split(/[?#]/)[0]!;
  return path
    .split("/")
    .map((seg) => (/^[a-z][a-z-]{0,23}$/.test(seg) || seg === "" ? seg : ":id"))
    .join("/");
}

function sleep(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}
