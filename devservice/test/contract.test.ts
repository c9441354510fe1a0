import { randomUUID } from "node:crypto";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type Caller, type Json, type TestService, onBehalfOf, startTestService } from "./helpers.js";

// Requests → replies, over real HTTP. Each row names who calls: nobody, a paired desktop
// (bearer token), a signed-in browser (cookie + marker) or a caller in some broken state.
type Who =
  | "none"
  | "desktop"
  | "browser"
  | "desktopGuarded"
  | "browserGuarded"
  | "browserNoMarker"
  | "browserOtherOrigin"
  | "badToken"
  | "basicAuth"
  | "revoked"
  | "deleted";

interface Row {
  name: string;
  who: Who;
  method: string;
  path: string;
  body?: unknown;
  status: number;
  reply?: Record<string, unknown> | ((body: Json, svc: TestService) => void);
}

const stamp = "001733000000000:00000:00000000-0000-4000-8000-000000000001";

const rows: Row[] = [
  { name: "health needs nobody", who: "none", method: "GET", path: "/api/health", status: 200, reply: { ok: true } },
  { name: "me without credentials", who: "none", method: "GET", path: "/api/me", status: 401, reply: { error: "unauthorized" } },
  {
    name: "me for a desktop",
    who: "desktop",
    method: "GET",
    path: "/api/me",
    status: 200,
    reply: (b, svc) => {
      expect(b.user).toEqual({ id: svc.defaultAccount.id, email: "dev@localhost", role: "owner" });
      expect(b.device).toEqual({ kind: "desktop", name: "Test desktop" });
      expect(b.google).toEqual({ connected: false, email: null, needs_reauth: false, missing: [] });
      expect(b).not.toHaveProperty("moved_to");
    },
  },
  { name: "me for a browser", who: "browser", method: "GET", path: "/api/me", status: 200, reply: (b) => expect(b.device.kind).toBe("web") },
  { name: "cookie call without the marker", who: "browserNoMarker", method: "GET", path: "/api/me", status: 403 },
  { name: "cookie call from another origin", who: "browserOtherOrigin", method: "GET", path: "/api/me", status: 403 },
  { name: "unknown bearer token", who: "badToken", method: "GET", path: "/api/me", status: 401, reply: { error: "unauthorized" } },
  { name: "not a bearer scheme", who: "basicAuth", method: "GET", path: "/api/me", status: 401, reply: { error: "unauthorized" } },
  { name: "revoked device", who: "revoked", method: "GET", path: "/api/me", status: 401, reply: { error: "unauthorized" } },
  { name: "deleted account", who: "deleted", method: "GET", path: "/api/me", status: 401, reply: { error: "account_deleted" } },
  { name: "deleted account syncing", who: "deleted", method: "GET", path: "/api/sync/pull?since=0", status: 401, reply: { error: "account_deleted" } },
  { name: "push of no JSON", who: "desktop", method: "POST", path: "/api/sync/push", body: "{oops", status: 400, reply: { error: "request body is not valid JSON" } },
  { name: "push of a list", who: "desktop", method: "POST", path: "/api/sync/push", body: [], status: 400 },
  { name: "push without a change list", who: "desktop", method: "POST", path: "/api/sync/push", body: { changes: "x" }, status: 400, reply: { error: "changes must be a list" } },
  {
    name: "push of 1001 changes",
    who: "desktop",
    method: "POST",
    path: "/api/sync/push",
    body: { changes: Array.from({ length: 1001 }, (_, i) => ({ t: "task", id: `t${i}`, f: "title", v: "x", h: stamp })) },
    status: 400,
    reply: { error: "at most 1000 changes per push" },
  },
  { name: "push with a numeric epoch", who: "desktop", method: "POST", path: "/api/sync/push", body: { changes: [], epoch: 5 }, status: 400 },
  { name: "push with a change that is no object", who: "desktop", method: "POST", path: "/api/sync/push", body: { changes: [7] }, status: 400, reply: { error: "changes[0] must be an object" } },
  {
    name: "push with an outdated epoch",
    who: "desktop",
    method: "POST",
    path: "/api/sync/push",
    body: { changes: [], epoch: "old" },
    status: 409,
    reply: (b, svc) => expect(b).toEqual({ error: "epoch_mismatch", account: svc.defaultAccount.id, epoch: svc.controls.account().epoch }),
  },
  {
    name: "first push, no epoch yet",
    who: "desktop",
    method: "POST",
    path: "/api/sync/push",
    body: { changes: [] },
    status: 200,
    reply: (b, svc) => {
      expect(Object.keys(b).sort()).toEqual(["account", "epoch", "rejected", "server_now"]);
      expect(b).toMatchObject({ account: svc.defaultAccount.id, epoch: svc.controls.account().epoch, rejected: [] });
      expect(Number.isFinite(b.server_now)).toBe(true);
    },
  },
  { name: "pull without since", who: "desktop", method: "GET", path: "/api/sync/pull", status: 400 },
  { name: "pull with a negative since", who: "desktop", method: "GET", path: "/api/sync/pull?since=-1", status: 400 },
  { name: "pull with a fractional since", who: "desktop", method: "GET", path: "/api/sync/pull?since=1.5", status: 400 },
  { name: "pull with a text since", who: "desktop", method: "GET", path: "/api/sync/pull?since=abc", status: 400 },
  { name: "pull past 2^53 − 1", who: "desktop", method: "GET", path: "/api/sync/pull?since=9007199254740992", status: 400 },
  { name: "pull with limit 0", who: "desktop", method: "GET", path: "/api/sync/pull?since=0&limit=0", status: 400 },
  {
    name: "account probe",
    who: "desktop",
    method: "GET",
    path: "/api/sync/pull?since=9007199254740991&limit=1",
    status: 200,
    reply: (b, svc) => {
      expect(b).toMatchObject({ account: svc.defaultAccount.id, changes: [], more: false, cursor: 9007199254740991 });
      expect(typeof b.epoch).toBe("string");
      expect(Number.isFinite(b.server_now)).toBe(true);
    },
  },
  { name: "unknown API path", who: "desktop", method: "GET", path: "/api/nothing-here", status: 404, reply: { error: "not found" } },
  { name: "wrong method", who: "desktop", method: "DELETE", path: "/api/me", status: 405 },
  { name: "pair code for a desktop", who: "desktop", method: "POST", path: "/api/devices/pair-code", status: 403 },
  {
    name: "pair code for a browser",
    who: "browser",
    method: "POST",
    path: "/api/devices/pair-code",
    status: 200,
    reply: (b) => {
      expect(b.code).toMatch(/^[A-HJ-NP-Z2-9]{8}$/);
      expect(b.expires_in).toBe(600);
    },
  },
  { name: "pair with an empty name", who: "none", method: "POST", path: "/api/devices/pair", body: { code: "ABCD-EFGH", name: "  " }, status: 400, reply: { error: "give this device a name of 1 to 64 characters" } },
  { name: "pair with a name of 65", who: "none", method: "POST", path: "/api/devices/pair", body: { code: "ABCD-EFGH", name: "x".repeat(65) }, status: 400 },
  { name: "pair with a wrong code", who: "none", method: "POST", path: "/api/devices/pair", body: { code: "ABCD-EFGH", name: "Laptop" }, status: 401, reply: { error: "invalid_code" } },
  { name: "pair with an oversized body", who: "none", method: "POST", path: "/api/devices/pair", body: { code: "x".repeat(20_000), name: "a" }, status: 413 },
  { name: "revoke a malformed device id", who: "desktop", method: "DELETE", path: "/api/devices/..%2Fme", status: 400, reply: { error: "malformed device id" } },
  { name: "revoke an unknown device", who: "desktop", method: "DELETE", path: `/api/devices/${randomUUID()}`, status: 404 },
  { name: "purge with items of the wrong kind", who: "desktop", method: "POST", path: "/api/trash/purge", body: { items: 5 }, status: 400 },
  { name: "purge of a type the trash never holds", who: "desktop", method: "POST", path: "/api/trash/purge", body: { items: [{ type: "block", id: "b" }] }, status: 400 },
  { name: "purge of nothing", who: "desktop", method: "POST", path: "/api/trash/purge", body: { items: [] }, status: 200, reply: { purged: [] } },
  { name: "purge expired with an empty trash", who: "browser", method: "POST", path: "/api/trash/purge", body: { items: "expired" }, status: 200, reply: { purged: [] } },
  { name: "hand-over while not moved", who: "browser", method: "POST", path: "/api/auth/handoff", status: 409, reply: { error: "not_moved" } },

  // Note bodies and notes made by the service (guarded: X-Hollyvane-Account names the account).
  { name: "body sync without the account header", who: "desktop", method: "POST", path: "/api/notes/n/sync", body: { sv: "", update: "" }, status: 409, reply: { error: "account_mismatch" } },
  { name: "body sync of a new note", who: "desktopGuarded", method: "POST", path: "/api/notes/n/sync", body: { sv: "", update: "" }, status: 200, reply: (b) => expect(b).toEqual({ update: "", sv: "AA==", rev: 0 }) },
  { name: "body sync from a browser", who: "browserGuarded", method: "POST", path: "/api/notes/n/sync", body: { sv: "AA==", update: "" }, status: 200 },
  { name: "body sync without sv", who: "desktopGuarded", method: "POST", path: "/api/notes/n/sync", body: { update: "" }, status: 400, reply: { error: "sv must be base64 text" } },
  { name: "body sync with sv not base64", who: "desktopGuarded", method: "POST", path: "/api/notes/n/sync", body: { sv: "A*==", update: "" }, status: 400 },
  { name: "body sync with unpadded base64", who: "desktopGuarded", method: "POST", path: "/api/notes/n/sync", body: { sv: "AA", update: "" }, status: 400 },
  { name: "body sync with a broken state vector", who: "desktopGuarded", method: "POST", path: "/api/notes/n/sync", body: { sv: "BQE=", update: "" }, status: 400, reply: { error: "sv is not a state vector" } },
  { name: "body sync with a broken update", who: "desktopGuarded", method: "POST", path: "/api/notes/n/sync", body: { sv: "", update: "AQIDBA==" }, status: 400, reply: { error: "update is not a document update" } },
  { name: "body sync of an over-long note id", who: "desktopGuarded", method: "POST", path: `/api/notes/${"x".repeat(201)}/sync`, body: { sv: "", update: "" }, status: 400, reply: { error: "malformed note id" } },
  { name: "from-template with a missing template", who: "desktopGuarded", method: "POST", path: "/api/notes/n2/from-template", body: { template_id: "nope", vars: {}, title: "T", folder_id: null, order: "" }, status: 404, reply: { error: "template_not_found" } },
  { name: "from-template with vars that are not texts", who: "desktopGuarded", method: "POST", path: "/api/notes/n2/from-template", body: { template_id: null, vars: { date: 5 }, title: "T", folder_id: null, order: "" }, status: 400 },
  { name: "from-template seeding something not a template", who: "desktopGuarded", method: "POST", path: "/api/notes/n2/from-template", body: { text: "x", title: "T", folder_id: null, order: "" }, status: 400 },
  { name: "from-template with a numeric title", who: "desktopGuarded", method: "POST", path: "/api/notes/n2/from-template", body: { template_id: null, vars: {}, title: 5, folder_id: null, order: "" }, status: 400 },
  { name: "from-template without the account header", who: "desktop", method: "POST", path: "/api/notes/n2/from-template", body: { template_id: null, vars: {}, title: "T", folder_id: null, order: "" }, status: 409, reply: { error: "account_mismatch" } },
  { name: "log-heading without a heading", who: "desktopGuarded", method: "POST", path: "/api/notes/l/log-heading", body: { title: "Log", folder_id: null, order: "" }, status: 400 },
  { name: "log-heading of two lines", who: "desktopGuarded", method: "POST", path: "/api/notes/l/log-heading", body: { heading: "a\nb", title: "Log", folder_id: null, order: "" }, status: 400 },
  { name: "log-heading without the account header", who: "desktop", method: "POST", path: "/api/notes/l/log-heading", body: { heading: "2 Jan 2026", title: "Log", folder_id: null, order: "" }, status: 409, reply: { error: "account_mismatch" } },

  // Attachments.
  { name: "status of an unknown file", who: "desktopGuarded", method: "GET", path: `/api/attachments/${"c".repeat(64)}/status`, status: 200, reply: (b) => expect(b).toEqual({ stored: false, received: 0 }) },
  { name: "status without the account header", who: "desktop", method: "GET", path: `/api/attachments/${"c".repeat(64)}/status`, status: 409, reply: { error: "account_mismatch" } },
  { name: "status of a malformed hash", who: "desktopGuarded", method: "GET", path: "/api/attachments/abc/status", status: 400 },
  { name: "chunk without a size", who: "desktopGuarded", method: "PUT", path: `/api/attachments/${"c".repeat(64)}?offset=0`, status: 400 },
  { name: "chunk with a negative offset", who: "desktopGuarded", method: "PUT", path: `/api/attachments/${"c".repeat(64)}?offset=-1&size=5`, status: 400 },
  { name: "chunk without the account header", who: "desktop", method: "PUT", path: `/api/attachments/${"c".repeat(64)}?offset=0&size=0`, status: 409, reply: { error: "account_mismatch" } },
  { name: "chunk of a browser without the marker", who: "browserNoMarker", method: "PUT", path: `/api/attachments/${"c".repeat(64)}?offset=0&size=0`, status: 403 },
  { name: "download of a file not held", who: "desktop", method: "GET", path: `/api/attachments/${"c".repeat(64)}`, status: 404, reply: { error: "not found" } },
  { name: "download without credentials", who: "none", method: "GET", path: `/api/attachments/${"c".repeat(64)}`, status: 401 },
];

describe("API contract", () => {
  let svc: TestService;
  const callers = {} as Record<Who, Caller>;

  beforeAll(async () => {
    svc = await startTestService();
    const gone = svc.controls.createAccount("gone@localhost");
    const goneToken = svc.controls.device(gone.id).token;
    svc.controls.deleteAccount(gone.id);
    const revoked = svc.controls.device();
    svc.controls.revoke(revoked.device_id);
    const cookie = svc.controls.session().cookie;
    Object.assign(callers, {
      none: {},
      desktop: svc.desktop(),
      browser: { cookie },
      desktopGuarded: onBehalfOf(svc.desktop(), svc.defaultAccount.id),
      browserGuarded: onBehalfOf({ cookie }, svc.defaultAccount.id),
      browserNoMarker: { cookie, marker: false },
      browserOtherOrigin: { cookie, headers: { Origin: "https://elsewhere.example" } },
      badToken: { token: "hvd_nonsense" },
      basicAuth: { headers: { Authorization: "Basic dXNlcjpwYXNz" } },
      revoked: { token: revoked.token },
      deleted: { token: goneToken },
    });
  });
  afterAll(() => svc.close());

  it.each(rows.map((r) => [r.name, r] as const))("%s", async (_name, row) => {
    const res = await svc.call(row.method, row.path, callers[row.who], row.body);
    expect(res.status, res.text).toBe(row.status);
    expect(res.headers.get("content-type")).toMatch(/^application\/json/);
    if (row.status >= 400) expect(typeof res.body.error).toBe("string");
    if (typeof row.reply === "function") row.reply(res.body, svc);
    else if (row.reply) expect(res.body).toMatchObject(row.reply);
  });
});
