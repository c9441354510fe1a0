import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type TestService, startTestService } from "./helpers.js";

const DESKTOP = "hollyvane://localhost";

describe("cross-origin calls from the desktop", () => {
  let svc: TestService;
  beforeAll(async () => {
    svc = await startTestService();
  });
  afterAll(() => svc.close());

  const preflight = (origin: string, method = "POST", headers = "authorization,content-type,x-hollyvane-client") =>
    fetch(`${svc.origin}/api/sync/push`, {
      method: "OPTIONS",
      headers: { Origin: origin, "Access-Control-Request-Method": method, "Access-Control-Request-Headers": headers },
    });

  it("answers the desktop's preflight with the headers and methods it uses", async () => {
    const res = await preflight(DESKTOP, "DELETE");
    expect(res.status).toBe(204);
    expect(res.headers.get("access-control-allow-origin")).toBe(DESKTOP);
    const allowed = res.headers.get("access-control-allow-headers")!.toLowerCase().split(/,\s*/);
    for (const h of ["authorization", "content-type", "x-hollyvane-client", "x-hollyvane-account"]) {
      expect(allowed).toContain(h);
    }
    expect(res.headers.get("access-control-allow-methods")).toBe("GET, POST, PUT, PATCH, DELETE");
    expect(res.headers.get("access-control-allow-credentials")).toBeNull();
  });

  it("lets the desktop upload attachment chunks and download them", async () => {
    const hash = "d".repeat(64);
    const res = await fetch(`${svc.origin}/api/attachments/${hash}?offset=0&size=5`, {
      method: "OPTIONS",
      headers: {
        Origin: DESKTOP,
        "Access-Control-Request-Method": "PUT",
        "Access-Control-Request-Headers": "authorization,content-type,x-hollyvane-client,x-hollyvane-account",
      },
    });
    expect(res.status).toBe(204);
    expect(res.headers.get("access-control-allow-origin")).toBe(DESKTOP);
    expect(res.headers.get("access-control-allow-methods")).toContain("PUT");
    const get = await fetch(`${svc.origin}/api/attachments/${hash}`, {
      method: "OPTIONS",
      headers: { Origin: DESKTOP, "Access-Control-Request-Method": "GET", "Access-Control-Request-Headers": "authorization" },
    });
    expect(get.status).toBe(204);
  });

  it("refuses preflights from other origins", async () => {
    const res = await preflight("https://evil.example");
    expect(res.status).toBe(403);
    expect(res.headers.get("access-control-allow-origin")).toBeNull();
  });

  it("names the desktop origin on replies, exposes Retry-After, never allows credentials", async () => {
    svc.controls.intercepts().addFail({ method: null, path: "/api/sync/push", count: 1, status: 429, body: { retry_after: 7 } });
    const desk = svc.desktop();
    for (const [path, method, status] of [
      ["/api/me", "GET", 200],
      ["/api/sync/push", "POST", 429],
    ] as const) {
      const r = await svc.call(method, path, { ...desk, headers: { Origin: DESKTOP } }, method === "POST" ? { changes: [] } : undefined);
      expect(r.status).toBe(status);
      expect(r.headers.get("access-control-allow-origin")).toBe(DESKTOP);
      expect(r.headers.get("access-control-expose-headers")).toBe("Retry-After");
      expect(r.headers.get("access-control-allow-credentials")).toBeNull();
      expect(r.headers.get("vary")).toBe("Origin");
    }
  });

  it("names no other origin", async () => {
    const r = await svc.call("GET", "/api/health", { headers: { Origin: "https://evil.example" } });
    expect(r.status).toBe(200);
    expect(r.headers.get("access-control-allow-origin")).toBeNull();
  });
});
