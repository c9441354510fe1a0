import { describe, expect, it } from "vitest";
import { HttpError } from "../api/errors";
import { holdFor, quotaBannerText } from "./holds";
import { decideAccount, QuarantineError } from "./quarantine";
import { readPushReply } from "./replies";
import { socketUrl } from "./socketUrl";
import { statusFor } from "./status";

describe("decideAccount", () => {
  it.each([
    ["a", null, false, "a", "e1", "ok"],
    ["a", "e1", true, "b", "e1", "mismatch"],
    ["a", "e1", true, null, "e1", "ok"],
    ["a", "e1", true, null, "e2", "mismatch"],
    [null, null, false, "a", "e1", "bind"],
    [null, "e1", true, "a", "e1", "bind"],
    [null, null, true, "a", "e1", "mismatch"],
    [null, "e0", false, "a", "e1", "mismatch"],
    [null, "e1", true, null, "e2", "ok"],
  ] as const)("store %s/%s (data: %s) against service %s/%s: %s", (storeAccount, storeEpoch, storeHasData, serverAccount, serverEpoch, result) => {
    expect(decideAccount({ storeAccount, storeEpoch, storeHasData, serverAccount, serverEpoch })).toBe(result);
  });
});

describe("holdFor", () => {
  const now = 1000;
  const http = (status: number, body: unknown) => new HttpError(status, "x", body);
  it.each([
    [http(429, { retry_after: 5000 }), { reason: "rate", until: now + 300_000 }],
    [http(429, { retry_after: 12 }), { reason: "rate", until: now + 12_000 }],
    [http(429, { retry_after: "12" }), { reason: "rate", until: now + 12_000 }],
    [http(429, { retry_after: 0.5 }), { reason: "rate", until: now + 500 }],
    [http(429, { retry_after: 0 }), { reason: "rate", until: now + 30_000 }],
    [http(429, { retry_after: -3 }), { reason: "rate", until: now + 30_000 }],
    [http(429, { retry_after: "soon" }), { reason: "rate", until: now + 30_000 }],
    [http(429, { retry_after: Number.POSITIVE_INFINITY }), { reason: "rate", until: now + 30_000 }],
    [http(429, null), { reason: "rate", until: now + 30_000 }],
    [http(413, { error: "quota" }), { reason: "quota", until: now + 600_000 }],
    [http(413, { error: "too large" }), null],
    [http(500, { retry_after: 5 }), null],
    [new TypeError("fetch failed"), null],
  ])("%s → %j", (error, hold) => {
    expect(holdFor(error, now)).toEqual(hold);
  });

  it("words the storage-full banner with the number waiting", () => {
    expect(quotaBannerText(0)).toEqual({
      title: "Your Hollyvane storage is full.",
      text: "New changes are saved on this device and sync once there’s room again.",
    });
    expect(quotaBannerText(12).text).toBe("New changes are saved on this device (12 waiting) and sync once there’s room again.");
  });
});

describe("statusFor", () => {
  it.each([
    [new HttpError(401, "Unauthorized", null), "unauthorized"],
    [new HttpError(426, "Upgrade Required", { error: "update_required" }), "error"],
    [new HttpError(409, "Conflict", null), "error"],
    [new HttpError(502, "Bad Gateway", null), "offline"],
    [new HttpError(504, "Gateway Timeout", null), "offline"],
    [new SyntaxError("Unexpected token"), "offline"],
    [new QuarantineError(null), "offline"],
  ])("%s → %s", (error, status) => {
    expect(statusFor(error)).toBe(status);
  });
});

describe("socketUrl", () => {
  it.each([
    ["/api", "https://app.example.com/notes/1", "wss://app.example.com/api/sync/ws"],
    ["/api", "http://127.0.0.1:8787/", "ws://127.0.0.1:8787/api/sync/ws"],
    ["https://sync.example.com/base/api", "hollyvane://localhost/index.html", "wss://sync.example.com/base/api/sync/ws"],
    ["http://192.168.1.5:8080/api/", "hollyvane://localhost/", "ws://192.168.1.5:8080/api/sync/ws"],
  ])("%s on %s → %s", (base, page, url) => {
    expect(socketUrl(base, page)).toBe(url);
  });
});

describe("readPushReply", () => {
  it("keeps readable refusals and ignores the rest", () => {
    expect(
      readPushReply({
        account: "a",
        epoch: 3,
        rejected: [{ t: "task", id: "1", f: "title", h: "s", reason: "deleted forever" }, { t: "task" }, null, "x"],
      }),
    ).toEqual({ account: "a", epoch: null, rejected: [{ t: "task", id: "1", f: "title", h: "s", reason: "deleted forever" }] });
  });

  it.each([null, [], "ok", { rejected: {} }])("refuses %j as unreadable", (raw) => {
    expect(() => readPushReply(raw)).toThrow("unreadable reply from the server");
  });
});
