import type { IncomingMessage } from "node:http";
import type { Account } from "./accounts.js";
import { sessionCookie } from "./authenticate.js";
import type { Devices } from "./devices.js";
import { browserName } from "./userAgent.js";

/** Starts a browser session for the account; returns the Set-Cookie value. */
export function startSession(devices: Devices, account: Account, req: IncomingMessage): string {
  const client = req.headers["x-hollyvane-client"];
  const { secret } = devices.create(
    account.id,
    "web",
    browserName(req.headers["user-agent"]),
    typeof client === "string" ? client.slice(0, 100) : null,
  );
  return sessionCookie(secret);
}
