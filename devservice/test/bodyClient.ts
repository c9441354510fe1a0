import * as Y from "yjs";
import { type Caller, type Json, request } from "./helpers.js";

const b64 = (bytes: Uint8Array) => Buffer.from(bytes).toString("base64");
const unb64 = (text: string) => new Uint8Array(Buffer.from(text, "base64"));

/** True when some client's clock in `local` is ahead of `remote` (missing counts as 0). */
export function localAhead(local: Uint8Array, remote: Uint8Array): boolean {
  const theirs = Y.decodeStateVector(remote);
  for (const [client, clock] of Y.decodeStateVector(local)) {
    if (clock > (theirs.get(client) ?? 0)) return true;
  }
  return false;
}

/**
 * One device's copy of a note body, exchanging with the service as the web app does:
 * send what the service lacks against its last state vector (everything when none is
 * known, nothing when clean), apply the reply, and take one more pass when the reply
 * leaves the local side ahead.
 */
export class BodyClient {
  readonly doc = new Y.Doc();
  serverSv: Uint8Array | null = null;
  dirty = false;
  rev = 0;
  /** Local edits so far: an edit while a pass is on the wire keeps the body dirty. */
  edits = 0;

  constructor(
    private readonly origin: string,
    private readonly who: Caller,
    readonly noteId: string,
    clientId?: number,
  ) {
    if (clientId !== undefined) this.doc.clientID = clientId;
    this.doc.on("update", (_u: Uint8Array, origin: unknown) => {
      if (origin !== "remote") {
        this.dirty = true;
        this.edits++;
      }
    });
  }

  get text(): Y.Text {
    return this.doc.getText("body");
  }

  /** The request body of one pass. */
  request(): { sv: string; update: string } {
    const update = !this.dirty
      ? new Uint8Array(0)
      : this.serverSv === null
        ? Y.encodeStateAsUpdate(this.doc)
        : Y.encodeStateAsUpdate(this.doc, this.serverSv);
    return { sv: b64(Y.encodeStateVector(this.doc)), update: b64(update) };
  }

  /** One exchange; returns the reply (status and body) and whether the local side is ahead. */
  async pass(): Promise<{ status: number; body: Json; ahead: boolean }> {
    const edits = this.edits;
    const res = await request(this.origin, "POST", `/api/notes/${encodeURIComponent(this.noteId)}/sync`, this.who, this.request());
    if (res.status !== 200) return { status: res.status, body: res.body, ahead: false };
    const { update, sv, rev } = res.body as { update: string; sv: string; rev: number };
    if (update !== "") Y.applyUpdate(this.doc, unb64(update), "remote");
    const svBytes = unb64(sv);
    const edited = this.edits !== edits;
    const ahead = !edited && localAhead(Y.encodeStateVector(this.doc), svBytes);
    this.serverSv = svBytes;
    this.rev = rev;
    this.dirty = edited || ahead;
    return { status: 200, body: res.body, ahead };
  }

  /** A sync as the web app runs it: a pass, and one more when the local side stayed ahead. */
  async sync(): Promise<number> {
    const first = await this.pass();
    if (first.status === 200 && first.ahead) return (await this.pass()).status;
    return first.status;
  }
}
