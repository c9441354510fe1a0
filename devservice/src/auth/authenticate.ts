import type { IncomingMessage } from "node:http";
import { ApiError, forbidden, unauthorized } from "../http/errors.js";
import { fromOwnOrigin } from "../http/hosts.js";
import type { Account, Accounts } from "./accounts.js";
import type { Device, Devices } from "./devices.js";

export const SESSION_COOKIE = "hollyvane_session";
const SESSION_MAX_AGE_S = 400 * 86_400;

export interface Auth {
  account: Account;
  device: Device;
  via: "cookie" | "token";
}

export interface AuthNeeds {
  /** Cookie calls must carry the X-Hollyvane marker (no other site can add it). */
  marker?: boolean;
}

/** The value of one cookie of the request, or null. */
export function readCookie(req: IncomingMessage, name: string): string | null {
  const header = req.headers.cookie;
  if (!header) return null;
  for (const part of header.split(";")) {
    const eq = part.indexOf("=");
    if (eq < 0) continue;
    if (part.slice(0, eq).trim() === name) return part.slice(eq + 1).trim();
  }
  return null;
}

export function sessionCookie(secret: string): string {
  return `${SESSION_COOKIE}=${secret}; Path=/; HttpOnly; SameSite=Lax; Max-Age=${SESSION_MAX_AGE_S}`;
}

export function clearedSessionCookie(): string {
  return `${SESSION_COOKIE}=; Path=/; HttpOnly; SameSite=Lax; Max-Age=0`;
}

export class Authenticator {
  constructor(
    private readonly accounts: Accounts,
    private readonly devices: Devices,
  ) {}

  /**
   * Who makes this API call. A bearer token wins over a cookie; a bad one is never
   * retried as a cookie. Throws the 401/403 reply.
   */
  request(req: IncomingMessage, needs: AuthNeeds = { marker: true }): Auth {
    const header = req.headers.authorization;
    if (header !== undefined) {
      const m = /^Bearer\s+(\S+)$/i.exec(header);
      if (!m) throw unauthorized();
      return this.settle(this.devices.bySecret(m[1]!, "desktop"), "token", m[1]!);
    }
    const secret = readCookie(req, SESSION_COOKIE);
    if (secret === null || secret === "") throw unauthorized();
    if (!fromOwnOrigin(req)) throw forbidden("cross-origin cookie calls are not accepted");
    if (needs.marker !== false && !req.headers["x-hollyvane"]) {
      throw forbidden("the X-Hollyvane header is required with a session cookie");
    }
    return this.settle(this.devices.bySecret(secret, "web"), "cookie", secret);
  }

  /** The browser session of the request's cookie, or null (for pages and sockets). */
  cookie(req: IncomingMessage): Auth | null {
    const secret = readCookie(req, SESSION_COOKIE);
    if (!secret) return null;
    try {
      return this.settle(this.devices.bySecret(secret, "web"), "cookie", secret);
    } catch {
      return null;
    }
  }

  /** The desktop behind a device token (the socket's "auth" frame). Throws the 401. */
  token(secret: string): Auth {
    return this.settle(this.devices.bySecret(secret, "desktop"), "token", secret);
  }

  private settle(device: Device | null, via: Auth["via"], secret: string): Auth {
    if (!device) {
      // Deleting an account signs its devices out; they still learn why, so they forget its data.
      const signedOut = this.devices.anyBySecret(secret);
      if (signedOut && this.accounts.byId(signedOut.account_id)?.deleted_at != null) {
        throw new ApiError(401, { error: "account_deleted" });
      }
      throw unauthorized();
    }
    const account = this.accounts.byId(device.account_id);
    if (!account) throw unauthorized();
    if (account.deleted_at !== null) throw new ApiError(401, { error: "account_deleted" });
    if (account.disabled_at !== null) throw new ApiError(401, { error: "account_disabled" });
    this.devices.touch(device);
    return { account, device, via };
  }
}
