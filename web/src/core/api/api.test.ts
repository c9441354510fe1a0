import { describe, expect, it, vi } from "vitest";
import { ACCOUNT_HEADER, MARKER_HEADER } from "./config";
import { HttpError, ensureOk, isAccountMismatch, isTooOld } from "./errors";
import { UnsafePathId, accountHeader, authOptions, requestWith, segment } from "./request";
import { makeServiceApi, readDevices, readMe } from "./service";

const browser = { base: "/api" };
const desktop = { base: "https://sync.example.com/api", token: "tok-9" };

/** A fetch that records its calls and answers with the given response. */
function fakeFetch(reply: () => Response) {
  const calls: { url: string; init: RequestInit }[] = [];
  const fetcher = vi.fn(async (url: string | URL | Request, init?: RequestInit) => {
    calls.push({ url: String(url), init: init ?? {} });
    return reply();
  }) as unknown as typeof fetch;
  return { fetcher, calls };
}

const json = (status: number, body: unknown, statusText = "") =>
  new Response(JSON.stringify(body), { status, statusText, headers: { "Content-Type": "application/json" } });

describe("authentication", () => {
  it.each([
    {
      name: "a browser",
      config: browser,
      choice: {},
      headers: { "X-Hollyvane": "1", "X-Hollyvane-Client": "desktop/0.6.0" },
      credentials: "same-origin",
    },
    {
      name: "a browser download",
      config: browser,
      choice: { marker: false },
      headers: { "X-Hollyvane-Client": "desktop/0.6.0" },
      credentials: "same-origin",
    },
    {
      name: "a paired desktop",
      config: desktop,
      choice: {},
      headers: { Authorization: "Bearer tok-9", "X-Hollyvane-Client": "desktop/0.6.0" },
      credentials: "omit",
    },
  ])("$name", ({ config, choice, headers, credentials }) => {
    expect(authOptions({}, config, choice)).toEqual({ headers, credentials });
  });

  it("keeps the given headers and puts its own after them", () => {
    const { headers } = authOptions({ Accept: "application/json", Authorization: "Basic x" }, desktop);
    expect(Object.keys(headers)).toEqual(["Accept", "Authorization", "X-Hollyvane-Client"]);
    expect(headers.Authorization).toBe("Bearer tok-9");
  });

  it("names the account only when there is one", () => {
    expect(accountHeader("acc-1")).toEqual({ [ACCOUNT_HEADER]: "acc-1" });
    expect(accountHeader(null)).toEqual({});
  });
});

describe("apiRequest", () => {
  it("a desktop's /me goes to the server with its token and no cookies", async () => {
    const { fetcher, calls } = fakeFetch(() => json(200, { user: { id: "u", email: "e@x", role: "owner" } }));
    const me = await makeServiceApi(requestWith(desktop, fetcher)).me();
    expect(me.user).toEqual({ id: "u", email: "e@x", role: "owner" });
    expect(calls[0]!.url).toBe("https://sync.example.com/api/me");
    expect(calls[0]!.init).toMatchObject({ method: "GET", credentials: "omit" });
    expect(calls[0]!.init.headers).toMatchObject({ Authorization: "Bearer tok-9" });
    expect(calls[0]!.init.body).toBeUndefined();
  });

  it("a browser request carries the marker and cookies, and a JSON body", async () => {
    const { fetcher, calls } = fakeFetch(() => json(200, { purged: [{ type: "task", id: "1" }, { type: 3 }] }));
    const purged = await makeServiceApi(requestWith(browser, fetcher)).purgeTrash([{ type: "task", id: "1" }]);
    expect(purged).toEqual([{ type: "task", id: "1" }]);
    expect(calls[0]!.url).toBe("/api/trash/purge");
    expect(calls[0]!.init).toMatchObject({ method: "POST", credentials: "same-origin" });
    expect(calls[0]!.init.headers).toEqual({
      "Content-Type": "application/json",
      [MARKER_HEADER]: "1",
      "X-Hollyvane-Client": "desktop/0.6.0",
    });
    expect(JSON.parse(String(calls[0]!.init.body))).toEqual({ items: [{ type: "task", id: "1" }] });
  });

  it("encodes ids put into a path", async () => {
    const { fetcher, calls } = fakeFetch(() => new Response(null, { status: 204 }));
    await makeServiceApi(requestWith(browser, fetcher)).revokeDevice("..admin?x=1#y");
    expect(calls[0]!.url).toBe("/api/devices/..admin%3Fx%3D1%23y");
    expect(calls[0]!.init.method).toBe("DELETE");
  });

  it("refuses to build a path from an id that could leave its segment, and sends nothing", async () => {
    const { fetcher, calls } = fakeFetch(() => new Response(null, { status: 204 }));
    const api = makeServiceApi(requestWith(browser, fetcher));
    for (const id of [".", "..", "a/b", "../admin", "", "a\u0000b", "line\nfeed", "del\u007f", "c1\u0085"]) {
      await expect(api.revokeDevice(id), JSON.stringify(id)).rejects.toThrow(UnsafePathId);
    }
    expect(calls).toEqual([]);
  });

  it.each([
    ["n1", "n1"],
    ["...", "..."],
    [". .", ".%20."],
    ["%2e%2e", "%252e%252e"],
    ["a\\b", "a%5Cb"],
    ["Ärger?#", "%C3%84rger%3F%23"],
  ])("puts %j in a path as %s", (id, encoded) => {
    expect(segment(id)).toBe(encoded);
  });

  it.each([
    { name: "a text error", reply: () => json(413, { error: "quota" }, "Payload Too Large"), message: "quota", body: { error: "quota" } },
    { name: "an error that is no text", reply: () => json(400, { error: 5 }, "Bad Request"), message: "Bad Request", body: { error: 5 } },
    { name: "no JSON body", reply: () => new Response("<h1>down</h1>", { status: 502, statusText: "Bad Gateway" }), message: "Bad Gateway", body: null },
    { name: "a JSON list", reply: () => json(500, ["x"], "Internal Server Error"), message: "Internal Server Error", body: null },
    { name: "no status text", reply: () => new Response("", { status: 503 }), message: "HTTP 503", body: null },
  ])("a reply outside 2xx with $name raises HttpError", async ({ reply, message, body }) => {
    const { fetcher } = fakeFetch(reply);
    const error = await requestWith(browser, fetcher)("GET", "/x").catch((e: unknown) => e);
    expect(error).toBeInstanceOf(HttpError);
    expect(error).toMatchObject({ message, body, status: reply().status });
  });

  it("a 2xx reply that is not JSON fails with the parse error, not an HttpError", async () => {
    const { fetcher } = fakeFetch(() => new Response("ok", { status: 200 }));
    const error = await requestWith(browser, fetcher)("GET", "/x").catch((e: unknown) => e);
    expect(error).toBeInstanceOf(SyntaxError);
  });

  it("ensureOk passes a 2xx response through unchanged", async () => {
    const response = json(201, {});
    expect(await ensureOk(response)).toBe(response);
  });

  it("reads the base at each call", async () => {
    const config = { base: "/api" } as { base: string; token?: string };
    const { fetcher, calls } = fakeFetch(() => json(200, {}));
    const request = requestWith(config, fetcher);
    await request("GET", "/a");
    config.base = "http://127.0.0.1:9/api";
    config.token = "t";
    await request("GET", "/a");
    expect(calls.map((c) => [c.url, c.init.credentials])).toEqual([
      ["/api/a", "same-origin"],
      ["http://127.0.0.1:9/api/a", "omit"],
    ]);
    expect(makeServiceApi(request, () => config.base).googleStartUrl()).toBe("http://127.0.0.1:9/api/auth/google/start");
  });
});

describe("error predicates", () => {
  it.each([
    [new HttpError(426, "Upgrade Required", { error: "update_required" }), true, false],
    [new HttpError(409, "Conflict", { error: "account_mismatch" }), false, true],
    [new HttpError(409, "Conflict", { error: "epoch_mismatch" }), false, false],
    [new HttpError(400, "Bad Request", { error: "account_mismatch" }), false, false],
    [new Error("account_mismatch"), false, false],
    [null, false, false],
  ])("%s: too old %s, account mismatch %s", (error, tooOld, mismatch) => {
    expect(isTooOld(error)).toBe(tooOld);
    expect(isAccountMismatch(error)).toBe(mismatch);
  });
});

describe("replies", () => {
  it("/me falls back field by field", () => {
    expect(readMe({ user: { id: 7 }, device: { kind: "web" }, google: { connected: "yes", missing: ["drive", 1] }, moved_to: 3 })).toEqual({
      user: null,
      device: { kind: "web", name: "" },
      google: { connected: false, email: null, needs_reauth: false, missing: ["drive"] },
      moved_to: null,
    });
    expect(readMe({ user: { id: "u" } }).user).toEqual({ id: "u", email: "", role: "" });
    expect(readMe("nonsense").user).toBeNull();
  });

  it("the device list keeps readable devices", () => {
    expect(
      readDevices({
        devices: [{ id: "d1", name: "Laptop", kind: "desktop", current: true, last_seen: 10 }, { name: "no id" }],
        idle_days: { web: 365, desktop: -1 },
      }),
    ).toEqual({
      devices: [{ id: "d1", name: "Laptop", kind: "desktop", current: true, last_seen: 10 }],
      idle_days: { web: 365, desktop: 0 },
    });
  });
});
