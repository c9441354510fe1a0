// A paired desktop follows a moved service once the new address proves to
// serve the same account with the same device token.
import { CLIENT_HEADER, CLIENT_VALUE } from "../../core/api/config";
import { readMe, type Me } from "../../core/api/service";
import type { Config, ConfigPatch } from "../pairing/config";
import { browserFetch, fetchJsonWithin, type Fetcher } from "./timeout";
import { validMovedTo } from "./validMovedTo";

export const FOLLOW_ME_LIMIT_MS = 8000;

export interface FollowDeps {
  fetcher?: Fetcher;
  setConfig(patch: ConfigPatch): Promise<void>;
  connectTo(serverUrl: string, token: string): void;
  limitMs?: number;
}

/** The new server URL once it is saved and in use, or null when the move is not followed. */
export async function followMove(config: Config, me: Me, deps: FollowDeps): Promise<string | null> {
  const target = validMovedTo(me.moved_to, "");
  const token = config.token;
  if (target === null || !token || target === config.serverUrl) return null;
  let reply: Me;
  try {
    const response = await fetchJsonWithin(
      deps.fetcher ?? browserFetch,
      `${target}/api/me`,
      {
        method: "GET",
        credentials: "omit",
        cache: "no-store",
        headers: { Authorization: `Bearer ${token}`, [CLIENT_HEADER]: CLIENT_VALUE },
      },
      deps.limitMs ?? FOLLOW_ME_LIMIT_MS,
    );
    if (!response.ok) return null;
    const raw = response.body;
    if (typeof raw !== "object" || raw === null || Array.isArray(raw)) return null;
    reply = readMe(raw);
  } catch {
    return null;
  }
  if (reply.moved_to) return null;
  if (me.user !== null && reply.user?.id !== me.user.id) return null;
  try {
    await deps.setConfig({ serverUrl: target });
  } catch {
    // Not saved: this start keeps the old server, so the next one agrees.
    return null;
  }
  deps.connectTo(target, token);
  return target;
}
