// A page for the frame's browser test: the ready application over a replica
// kept in this browser, without a service. The query sets who is signed in
// (?owner=1) and the appearance (?theme=dark); window.frameHarness lets the
// test add records and set the sync state.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import type { Me } from "../../../core/api/service";
import { EngineContext } from "../../../bindings/engineContext";
import { offlineTransport, openRecordEngine, type RecordEngine } from "../../../core/data";
import { changeSyncState, type Hold, type SyncStatus } from "../../../core/sync/state";
import { BrowserStore } from "../../../core/stores/browserStore";
import { createProject, createTask } from "../../../features/tasks";
import { applyGeneral, readGeneralValues } from "../../theme";
import { registerFeatures } from "../../boot/features";
import { AppRouter } from "../AppRouter";
import type { DesktopSummary } from "../../../bindings/env";
import { setNotePaneOpener } from "../inAppLinks";
import { setPageCrashReporter } from "../pageErrors";
import { errorText } from "../../../lib/errorText";

const params = new URLSearchParams(location.search);
applyGeneral(readGeneralValues({ theme: params.get("theme") ?? "light" }));

const me: Me | null = params.has("offline")
  ? null
  : {
      user: { id: "u1", email: "ada@example.com", role: params.get("owner") === "1" ? "owner" : "member" },
      device: { kind: "web", name: "Chromium" },
      google: {
        connected: params.has("google"),
        email: null,
        needs_reauth: params.get("google") === "expired",
        missing: params.get("google") === "missing" ? ["calendar"] : [],
      },
      moved_to: null,
    };

// ?desktop=1 renders the frame as the desktop app does; ?panes=1 adds a pane opener.
const desktop: DesktopSummary | null = params.has("desktop")
  ? { serverUrl: "http://127.0.0.1:1", deviceName: "Test desktop", accountEmail: "ada@example.com" }
  : null;
const panes: [string, string][] = [];
if (params.has("panes")) setNotePaneOpener((id, where) => panes.push([id, where]));

const crashes: string[] = [];
setPageCrashReporter((error) => crashes.push(errorText(error)));

function harness(engine: RecordEngine, store: BrowserStore) {
  let syncRequests = 0;
  const request = engine.requestSync.bind(engine);
  engine.requestSync = () => {
    syncRequests++;
    request();
  };
  return {
    syncRequests: () => syncRequests,
    engine,
    crashes,
    panes,
    createProject: (name: string) => createProject(engine, name),
    createTask: (title: string, fields: { projectId?: string | null; due?: string | null } = {}) =>
      createTask(engine, { title, projectId: fields.projectId ?? null, ...(fields.due ? { due: fields.due } : {}) }),
    setSync(state: { status?: SyncStatus; hold?: Hold | null; quarantine?: boolean; lastError?: string | null }) {
      if (state.status) changeSyncState(engine, { status: state.status });
      if (state.hold !== undefined) changeSyncState(engine, { hold: state.hold });
      if (state.quarantine) changeSyncState(engine, { quarantine: new Error("another account") });
      if (state.lastError !== undefined) changeSyncState(engine, { lastError: state.lastError });
      engine.notify(false);
    },
    set: (type: string, id: string, fields: Record<string, unknown>) => engine.set(type, id, fields),
    /** Whether IndexedDB holds every field of the type's records as the page shows them: a reload then shows them too. */
    async stored(type: string): Promise<boolean> {
      const cells = (await store.allCells()).filter((c) => c.t === type);
      const held = new Map(cells.map((c) => [`${c.id}\u0000${c.f}`, JSON.stringify(c.v)]));
      return engine.all(type).every((r) => Object.entries(r.fields).every(([f, v]) => held.get(`${r.id}\u0000${f}`) === JSON.stringify(v ?? null)));
    },
  };
}

async function start(): Promise<void> {
  const store = new BrowserStore("hollyvane-frame-harness");
  const engine = await openRecordEngine(store, offlineTransport);
  registerFeatures(engine);
  Object.assign(window, { frameHarness: harness(engine, store) });
  const root = document.getElementById("root");
  if (!root) return;
  createRoot(root).render(
    <StrictMode>
      <EngineContext.Provider value={engine}>
        <AppRouter me={me} desktop={desktop} />
      </EngineContext.Provider>
    </StrictMode>,
  );
}

void start();
