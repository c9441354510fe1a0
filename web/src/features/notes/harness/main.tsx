// A bare page for the note editor's browser tests: signs in with the
// session cookie the test set, opens a replica with its note bodies and
// attachments over the browser stores, runs live sync, and shows the editor
// over a real note body. With ?bench it offers the editor's benchmarks.
import { StrictMode, useEffect, useState } from "react";
import { createRoot, type Root } from "react-dom/client";
import { v4 as uuidv4 } from "uuid";
import type * as Y from "yjs";
import { apiConfig } from "../../../core/api/config";
import { apiRequest } from "../../../core/api/request";
import { readMe } from "../../../core/api/service";
import { openAttachments, startAttachments } from "../../../core/attachments/open";
import { BODY_TEXT } from "../../../core/bodies/docSync";
import { openBodies, startBodies } from "../../../core/bodies/open";
import { RecordEngine } from "../../../core/data/engine";
import type { StorageLocation } from "../../../core/storage/names";
import { openCellStore } from "../../../core/stores/open";
import { liveSync } from "../../../core/sync/live";
import { syncClient } from "../../../core/sync/client";
import { syncTransport } from "../../../core/sync/transport";
import { EngineContext } from "../../../bindings/engineContext";
import { errorText } from "../../../lib/errorText";
import "../../../ui/styles/index.css";
import { NoteEditor, type EditorMode, type NoteEditorHandle } from "../editor/NoteEditor";
import { benchFunctions } from "./bench";
import { harnessContext, type Opened } from "./context";

const status = document.getElementById("status")!;
const log = { opened: [] as Opened[], external: [] as string[] };

async function start(): Promise<void> {
  const me = readMe(await apiRequest("GET", "/me"));
  if (!me.user) throw new Error("not signed in");
  const location: StorageLocation = { account: me.user.id, dbs: "scoped" };
  const engine = await RecordEngine.open(openCellStore(location), syncTransport(), uuidv4());
  await syncClient(engine).setSession(me.user.id);
  const root: Root = createRoot(document.getElementById("root")!);
  if (new URLSearchParams(window.location.search).has("bench")) {
    Object.assign(window, { bench: benchFunctions(engine, root) });
    status.textContent = "Ready";
    return;
  }
  const [bodies, attachments] = await Promise.all([openBodies(engine, location), openAttachments(engine, location)]);
  startBodies(engine, bodies);
  startAttachments(attachments);
  liveSync(engine, apiConfig, bodies, attachments);
  let handle: NoteEditorHandle | null = null;

  function Page({ doc, noteId, mode }: { doc: Y.Doc; noteId: string; mode: EditorMode | undefined }) {
    const [version, setVersion] = useState(0);
    useEffect(() => engine.subscribe(() => setVersion((v) => v + 1)), []);
    return (
      <EngineContext.Provider value={engine}>
        <NoteEditor
          doc={doc}
          ctx={harnessContext(engine, noteId, attachments, log)}
          version={version}
          mode={mode}
          ref={(h) => {
            handle = h;
          }}
        />
      </EngineContext.Provider>
    );
  }

  const harness = {
    account: me.user.id,
    log,
    createNote: (id: string, title: string) => engine.set("note", id, { title, created_at: engine.now(), deleted_at: null }),
    createProject: (id: string, name: string) => engine.set("project", id, { name, order: "V", created_at: engine.now(), deleted_at: null }),
    /** Shows the editor over the note's body. */
    show: async (id: string, mode?: EditorMode) => {
      const doc = await bodies.doc(id);
      root.render(
        <StrictMode>
          <Page doc={doc} noteId={id} mode={mode} />
        </StrictMode>,
      );
    },
    text: async (id: string) => (await bodies.doc(id)).getText(BODY_TEXT).toString(),
    /** Changes the body outside the editor, as another device's edit arrives: the view does not scroll to it. */
    edit: async (id: string, from: number, remove: number, insert: string) => {
      const body = (await bodies.doc(id)).getText(BODY_TEXT);
      body.doc!.transact(() => {
        if (remove > 0) body.delete(from, remove);
        if (insert !== "") body.insert(from, insert);
      });
    },
    saved: (id: string) => bodies.whenSaved(id),
    task: (id: string) => engine.get("task", id)?.fields ?? null,
    tasksOf: (noteId: string) => engine.all("task").filter((t) => t.fields.note_id === noteId).map((t) => t.id),
    pending: () => ({ cells: engine.pendingCount(), bodies: bodies.pendingCount(), uploads: attachments.pendingCount() }),
    handle: () => handle,
  };
  Object.assign(window, { harness });
  status.textContent = "Ready";
}

start().catch((error: unknown) => {
  status.textContent = `Failed: ${errorText(error)}`;
});
