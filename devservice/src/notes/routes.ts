import type { Authenticator } from "../auth/authenticate.js";
import { checkAccountHeader } from "../auth/guard.js";
import { MiB, isObject, readJsonObject } from "../http/body.js";
import { badRequest } from "../http/errors.js";
import type { Ctx, Router } from "../http/router.js";
import { fromBase64, toBase64 } from "../util/base64.js";
import { isPathId, isRecordId } from "../util/ids.js";
import type { NoteBodies } from "./bodies.js";
import type { FromTemplate, NoteMaker, NotePlace } from "./made.js";

/** A whole body of a long-edited 1 MB note, in base64, fits with room to spare. */
export const BODY_SYNC_LIMIT = 64 * MiB;
const TEMPLATE_BODY_LIMIT = 4 * MiB;
const MAX_TITLE = 1000;
const MAX_HEADING = 200;

export function noteRoutes(
  router: Router,
  d: { auth: Authenticator; bodies: NoteBodies; maker: NoteMaker },
): void {
  /** The caller's account, after the account guard; and the note id of the path. */
  const guarded = ({ req, params }: Ctx): { accountId: string; noteId: string } => {
    const { account } = d.auth.request(req);
    checkAccountHeader(req, account);
    const noteId = params[0]!;
    if (!isPathId(noteId)) throw badRequest("malformed note id");
    return { accountId: account.id, noteId };
  };

  router.post("/api/notes/:id/sync", async (ctx) => {
    const { accountId, noteId } = guarded(ctx);
    const body = await readJsonObject(ctx.req, BODY_SYNC_LIMIT);
    const sv = binary(body.sv, "sv");
    const update = binary(body.update, "update");
    const reply = d.bodies.sync(accountId, noteId, sv, update);
    return { update: toBase64(reply.update), sv: toBase64(reply.sv), rev: reply.rev };
  });

  router.post("/api/notes/:id/from-template", async (ctx) => {
    const { accountId, noteId } = guarded(ctx);
    const body = await readJsonObject(ctx.req, TEMPLATE_BODY_LIMIT);
    return d.maker.fromTemplate(accountId, noteId, readFromTemplate(body));
  });

  router.post("/api/notes/:id/log-heading", async (ctx) => {
    const { accountId, noteId } = guarded(ctx);
    const body = await readJsonObject(ctx.req);
    const heading = typeof body.heading === "string" ? body.heading.trim() : "";
    if (heading === "" || heading.length > MAX_HEADING || /[\r\n]/.test(heading)) {
      throw badRequest(`heading must be one line of 1 to ${MAX_HEADING} characters`);
    }
    return d.maker.logHeading(accountId, noteId, { ...readPlace(body), heading });
  });
}

/** A base64 field; the empty text is no bytes. */
function binary(value: unknown, name: string): Uint8Array {
  if (typeof value !== "string") throw badRequest(`${name} must be base64 text`);
  const bytes = fromBase64(value);
  if (bytes === null) throw badRequest(`${name} is not standard base64 with padding`);
  return bytes;
}

function readPlace(body: Record<string, unknown>): NotePlace {
  const { title = "", folder_id = null, order = "" } = body;
  if (typeof title !== "string" || title.length > MAX_TITLE) {
    throw badRequest(`title must be a text of at most ${MAX_TITLE} characters`);
  }
  if (folder_id !== null && !isRecordId(folder_id)) throw badRequest("folder_id must be a folder id or null");
  if (typeof order !== "string" || order.length > 200) throw badRequest("order must be an order key");
  return { title, folder_id, order };
}

function readFromTemplate(body: Record<string, unknown>): FromTemplate {
  const place = readPlace(body);
  if (body.text !== undefined) {
    if (typeof body.text !== "string") throw badRequest("text must be a text");
    if (body.is_template !== true) throw badRequest("a note seeded with text must be a template");
    return { ...place, kind: "seed", text: body.text };
  }
  const templateId = body.template_id ?? null;
  if (templateId !== null && !isRecordId(templateId)) throw badRequest("template_id must be a note id or null");
  const vars = body.vars ?? {};
  if (!isObject(vars) || !Object.values(vars).every((v) => typeof v === "string")) {
    throw badRequest("vars must map names to texts");
  }
  return { ...place, kind: "template", template_id: templateId, vars: vars as Record<string, string> };
}
