import { describe, expect, it } from "vitest";
import { HttpError } from "../../../core/api";
import { createAdminApi, queryString, readUserDetail } from "./api";
import { asList, toMs } from "./read";

function fake(reply: () => Response) {
  const calls: { url: string; init: RequestInit }[] = [];
  const api = createAdminApi({ base: "/api" }, async (url, init) => {
    calls.push({ url, init });
    return reply();
  });
  return { api, calls };
}

describe("the console's client", () => {
  it("encodes every path segment, feedback ids included", async () => {
    const { api, calls } = fake(() => new Response(null, { status: 204 }));
    await api.setFeedbackStatus("../users/x", "done");
    await api.signOutDevice("a/b", "c?d");
    await api.disallow("Ann+1@example.com");
    await api.retryJob("u 1", "../backup");
    expect(calls.map((c) => c.url)).toEqual([
      "/api/admin/feedback/..%2Fusers%2Fx/status",
      "/api/admin/users/a%2Fb/devices/c%3Fd",
      "/api/admin/allowlist/Ann%2B1%40example.com",
      "/api/admin/jobs/u%201/..%2Fbackup/retry",
    ]);
    expect(api.screenshotUrl("../x")).toBe("/api/admin/feedback/..%2Fx/screenshot");
    expect(api.reauthUrl()).toBe("/api/auth/google/start?purpose=reauth");
  });

  it("sends Content-Type only with a body, and the browser's marker and cookie", async () => {
    const { api, calls } = fake(() => new Response("{}", { status: 200 }));
    await api.overview();
    await api.allow("a@b.co", "");
    expect(calls[0]!.init.headers).toEqual({ "X-Hollyvane": "1", "X-Hollyvane-Client": "desktop/0.6.0" });
    expect(calls[0]!.init.body).toBeUndefined();
    expect(calls[0]!.init.credentials).toBe("same-origin");
    expect(calls[1]!.init.headers).toMatchObject({ "Content-Type": "application/json" });
    expect(JSON.parse(String(calls[1]!.init.body))).toEqual({ email: "a@b.co", note: "" });
  });

  it("reads an empty reply as null and anything else as JSON", async () => {
    expect(await fake(() => new Response("", { status: 200 })).api.overview()).toBeNull();
    expect(await fake(() => new Response('{"a":1}', { status: 200 })).api.overview()).toEqual({ a: 1 });
  });

  it("raises the service's error", async () => {
    const error = await fake(() => new Response('{"error":"reauth_required"}', { status: 403 }))
      .api.users()
      .catch((e: unknown) => e);
    expect(error).toBeInstanceOf(HttpError);
    expect(error).toMatchObject({ status: 403, message: "reauth_required" });
  });

  it("builds query strings from the parameters that are not empty", async () => {
    expect(queryString({})).toBe("");
    expect(queryString({ a: "", b: null, c: undefined })).toBe("");
    expect(queryString({ from: "2025-05-01", to: "2025-05-07", source: "", campaign: "spring sale" })).toBe("?from=2025-05-01&to=2025-05-07&campaign=spring+sale");
    const { api, calls } = fake(() => new Response("[]", { status: 200 }));
    await api.auditPage(null);
    await api.auditPage(417);
    expect(calls.map((c) => c.url)).toEqual(["/api/admin/audit?limit=50", "/api/admin/audit?before=417&limit=50"]);
  });
});

describe("normalisers", () => {
  it("reads a list from a bare array or an object's first array", () => {
    const users = [{ id: "a" }];
    expect(asList(users)).toBe(users);
    expect(asList({ total: 3, users })).toBe(users);
    expect(asList({ users: "none" })).toEqual([]);
    expect(asList(null)).toEqual([]);
  });

  it.each([
    [1_700_000_000, 1_700_000_000_000],
    [1_700_000_000_000, 1_700_000_000_000],
    [1_000_000_000_000, 1_000_000_000_000_000],
    [0, 0],
    [null, null],
    [Number.NaN, null],
    ["1700000000", null],
  ])("reads the time %s as %s ms", (value, ms) => {
    expect(toMs(value)).toBe(ms);
  });

  it("lifts a user detail's nested user, the top level winning", () => {
    const detail = readUserDetail({
      user: { id: "u1", email: "nested@x.co", devices: 3, status: "active" },
      email: "top@x.co",
      devices: { devices: [{ id: "d1" }] },
      jobs: null,
    });
    expect(detail).toEqual({ id: "u1", email: "top@x.co", status: "active", devices: [{ id: "d1" }], jobs: [], usage: [] });
  });
});
