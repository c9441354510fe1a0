import type { Accounts } from "../auth/accounts.js";
import type { Authenticator } from "../auth/authenticate.js";
import { readJsonObject, MiB } from "../http/body.js";
import { apiError, badRequest } from "../http/errors.js";
import { sendJson } from "../http/reply.js";
import type { Router } from "../http/router.js";
import type { LiveSettings } from "../state.js";
import type { Clock } from "../util/time.js";
import { readPush, tooDeepError } from "./changes.js";
import type { Cells } from "./cells.js";

/** Largest accepted push body; 1000 cells of generous values fit. */
export const PUSH_BODY_LIMIT = 16 * MiB;
const MAX_LIMIT = 10_000;

export function syncRoutes(
  router: Router,
  deps: { auth: Authenticator; accounts: Accounts; cells: Cells; settings: LiveSettings; now: Clock },
): void {
  const { auth, accounts, cells, settings, now } = deps;

  router.post("/api/sync/push", async ({ req }) => {
    const id = auth.request(req).account.id;
    const { epoch, cells: pushed, tooDeep } = readPush(await readJsonObject(req, PUSH_BODY_LIMIT));
    // Read again: a restore may have changed the epoch while the body arrived.
    const account = accounts.byId(id)!;
    if (account.deleted_at !== null) throw apiError(401, "account_deleted");
    if (epoch !== null && epoch !== account.epoch) {
      throw apiError(409, "epoch_mismatch", { account: account.id, epoch: account.epoch });
    }
    const rejected = cells.push(account.id, pushed);
    // The other cells of the push are stored; the refused ones are named for the pusher
    // to set aside.
    if (tooDeep.length > 0) throw tooDeepError(tooDeep);
    return { account: account.id, epoch: account.epoch, rejected, server_now: now() };
  });

  router.get("/api/sync/pull", ({ req, res, url }) => {
    const { account } = auth.request(req);
    const since = wholeNumber(url.searchParams.get("since"), "since");
    if (since === null) throw badRequest("since is required");
    const asked = wholeNumber(url.searchParams.get("limit"), "limit");
    if (asked === 0) throw badRequest("limit must be at least 1");
    const limit = Math.min(asked ?? settings.pageSize, settings.pageSize, MAX_LIMIT);
    const page = cells.pull(account.id, since, Math.max(1, limit));
    // Built as text: the stored values are JSON already and need no second parse.
    const body =
      `{"account":${JSON.stringify(account.id)},"epoch":${JSON.stringify(account.epoch)},` +
      `"changes":${page.changesJson},"cursor":${page.cursor},"more":${page.more},"server_now":${now()}}`;
    sendJson(res, 200, body);
  });
}

/** A query parameter holding a whole number from 0 to 2^53 − 1, or null when absent. */
function wholeNumber(text: string | null, name: string): number | null {
  if (text === null) return null;
  if (!/^\d{1,16}$/.test(text) || !Number.isSafeInteger(Number(text))) {
    throw badRequest(`${name} must be a whole number from 0 to 9007199254740991`);
  }
  return Number(text);
}
