import type { Authenticator } from "../auth/authenticate.js";
import { isObject, readJsonObject } from "../http/body.js";
import { badRequest } from "../http/errors.js";
import type { Router } from "../http/router.js";
import { isName, isRecordId } from "../util/ids.js";
import { type Purger, type RecordRef, TRASH_TYPES } from "./purge.js";

const MAX_ITEMS = 10_000;

export function trashRoutes(router: Router, d: { auth: Authenticator; purger: Purger }): void {
  router.post("/api/trash/purge", async ({ req }) => {
    const { account } = d.auth.request(req);
    const body = await readJsonObject(req, 4 * 1024 * 1024);
    return { purged: d.purger.purge(account.id, readItems(body.items)) };
  });
}

function readItems(items: unknown): RecordRef[] | "all" | "expired" {
  if (items === "all" || items === "expired") return items;
  if (!Array.isArray(items)) throw badRequest('items must be a list, "all" or "expired"');
  if (items.length > MAX_ITEMS) throw badRequest(`at most ${MAX_ITEMS} items per purge`);
  return items.map((item, i) => {
    if (!isObject(item) || !isName(item.type) || !isRecordId(item.id)) {
      throw badRequest(`items[${i}] must be {"type", "id"}`);
    }
    if (!TRASH_TYPES.has(item.type)) throw badRequest(`${item.type} records are not kept in the trash`);
    return { type: item.type, id: item.id };
  });
}
