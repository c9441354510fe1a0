// Note-body documents behind the desktop shell's docs commands. States and
// state vectors cross the bridge as base64 text.
import { fromBase64, toBase64 } from "../../lib/base64";
import { flag, isObject, listAnswer, unreadable, type Invoke } from "../platform";
import { trackWrite } from "./writes";
import type { DocMeta, DocStore } from "../data/store";

function readMeta(raw: unknown): DocMeta | null {
  if (!isObject(raw) || typeof raw.id !== "string") return null;
  const rev = raw.rev;
  return {
    id: raw.id,
    text: typeof raw.text === "string" ? raw.text : "",
    rev: typeof rev === "number" && Number.isFinite(rev) && rev >= 0 ? rev : 0,
    // A damaged state vector only costs a larger exchange: the next sync sends everything.
    serverSv: typeof raw.serverSv === "string" ? fromBase64(raw.serverSv) : null,
    dirty: flag(raw.dirty),
  };
}

export class DesktopDocStore implements DocStore {
  constructor(private readonly invoke: Invoke) {}

  async list(): Promise<DocMeta[]> {
    const out: DocMeta[] = [];
    for (const raw of listAnswer("docs_list", await this.invoke("docs_list"))) {
      const meta = readMeta(raw);
      if (meta) out.push(meta);
    }
    return out;
  }

  async getState(id: string): Promise<Uint8Array | undefined> {
    const reply = await this.invoke("docs_get_state", { id });
    if (reply === null) return undefined;
    const bytes = typeof reply === "string" ? fromBase64(reply) : null;
    if (!bytes) throw unreadable("docs_get_state");
    return bytes;
  }

  async put(meta: DocMeta, state: Uint8Array): Promise<void> {
    await trackWrite(
      this.invoke("docs_put", {
        meta: {
          id: meta.id,
          text: meta.text,
          rev: meta.rev,
          serverSv: meta.serverSv ? toBase64(meta.serverSv) : null,
          dirty: meta.dirty,
        },
        state: toBase64(state),
      }),
    );
  }

  async delete(id: string): Promise<void> {
    await trackWrite(this.invoke("docs_delete", { id }));
  }
}
