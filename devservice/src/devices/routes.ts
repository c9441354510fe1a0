import type { IncomingMessage } from "node:http";
import type { Accounts } from "../auth/accounts.js";
import type { Authenticator } from "../auth/authenticate.js";
import type { Devices } from "../auth/devices.js";
import { readJsonObject } from "../http/body.js";
import { apiError, badRequest, forbidden, notFound, tooManyRequests, unauthorized } from "../http/errors.js";
import { fromOwnOrigin } from "../http/hosts.js";
import type { Router } from "../http/router.js";
import { isUuid } from "../util/ids.js";
import { RateLimiter } from "../util/rateLimit.js";
import type { Clock } from "../util/time.js";
import type { SocketHub } from "../ws/hub.js";
import type { PairingCodes } from "./pairing.js";

export interface DeviceRouteDeps {
  auth: Authenticator;
  accounts: Accounts;
  devices: Devices;
  codes: PairingCodes;
  hub: SocketHub;
  now: Clock;
  pairCodeSeconds: number;
  pairAttempts: number;
  pairWindowMs: number;
  /** Whether an origin is the app's own (the desktop's page), which may pair from afar. */
  appOrigin: (origin: string) => boolean;
  idleDays: { web: number; desktop: number };
}

const MAX_NAME = 64;
// eslint-disable-next-line no-control-regex
const CONTROL = /[\u0000-\u001f\u007f-\u009f]/;

export function deviceRoutes(router: Router, d: DeviceRouteDeps): void {
  const failures = new RateLimiter(d.pairAttempts, d.pairWindowMs, d.now);

  router.post("/api/devices/pair-code", ({ req }) => {
    const { account, via } = d.auth.request(req);
    if (via !== "cookie") throw forbidden("pairing codes are made in a signed-in browser");
    return d.codes.issue(account.id, d.pairCodeSeconds);
  });

  router.post("/api/devices/pair", async ({ req }) => {
    refuseOtherSites(req, d.appOrigin);
    const key = clientAddress(req);
    const body = await readJsonObject(req, 16 * 1024);
    // From here to the answer nothing waits: each try is checked against the count and
    // counted before any other try is looked at, however many arrive at once.
    const wait = failures.waitSeconds(key);
    if (wait > 0) throw tooManyRequests(wait, "too many wrong codes, try again later");
    if (typeof body.code !== "string") throw badRequest("enter the pairing code");
    const name = typeof body.name === "string" ? body.name.trim() : "";
    if ([...name].length < 1 || [...name].length > MAX_NAME || CONTROL.test(name)) {
      throw badRequest("give this device a name of 1 to 64 characters");
    }
    const accountId = d.codes.redeem(body.code);
    const account = accountId === null ? null : d.accounts.byId(accountId);
    if (!account || account.deleted_at !== null) {
      failures.record(key);
      throw unauthorized("invalid_code");
    }
    const client = req.headers["x-hollyvane-client"];
    const { secret } = d.devices.create(
      account.id,
      "desktop",
      name,
      typeof client === "string" ? client.slice(0, 100) : null,
    );
    return { token: secret, user: { id: account.id, email: account.email } };
  });

  router.get("/api/devices", ({ req }) => {
    const { account, device } = d.auth.request(req);
    return {
      devices: d.devices.list(account.id).map((x) => ({
        id: x.id,
        name: x.name,
        kind: x.kind,
        current: x.id === device.id,
        last_seen: Math.floor(x.last_seen / 1000),
      })),
      idle_days: d.idleDays,
    };
  });

  router.delete("/api/devices/:id", ({ req, params }) => {
    const { account } = d.auth.request(req);
    const id = params[0]!;
    if (!isUuid(id)) throw badRequest("malformed device id");
    const target = d.devices.byId(id);
    if (!target || target.account_id !== account.id || !d.devices.isLive(target)) {
      throw notFound("device not found");
    }
    d.devices.revoke(id);
    d.hub.closeDevice(id);
    return { ok: true };
  });
}

/**
 * Pairing takes no credentials, so a page of any site could post to it and use up the
 * tries of the person at that address. Only the app posts it: as JSON (which a form of
 * another site cannot send), from the app's origin or with none.
 */
function refuseOtherSites(req: IncomingMessage, appOrigin: (origin: string) => boolean): void {
  const origin = req.headers.origin;
  if (origin !== undefined && !fromOwnOrigin(req) && !appOrigin(origin)) {
    throw forbidden("pairing requests come from the Hollyvane app");
  }
  const type = (req.headers["content-type"] ?? "").split(";")[0]!.trim().toLowerCase();
  if (type !== "application/json") throw apiError(415, "send the pairing request as JSON");
}

function clientAddress(req: IncomingMessage): string {
  return req.socket.remoteAddress ?? "unknown";
}
