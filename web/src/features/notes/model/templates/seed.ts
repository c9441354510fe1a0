// Seeding the default templates. The service makes each one under its fixed
// id, so two devices seeding at once still end with one copy of each.
import type { MadeNote, SeedTemplateRequest } from "../../../../core/bodies/noteMaker";
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive } from "../../../../core/data/record";
import { subscribeSyncState, syncState } from "../../../../core/sync/state";
import { orderKeyAt } from "../create";
import { FOLDER_TYPE, NOTE_TYPE, liveFolderViews } from "../views";
import { DEFAULT_TEMPLATES, TEMPLATES_FOLDER_ID, TEMPLATES_FOLDER_NAME, defaultTemplateId, type DefaultTemplate } from "./defaults";

export type SeedNote = (noteId: string, body: SeedTemplateRequest) => Promise<MadeNote>;

export interface SeedBodies {
  onRemoteRev(id: string, rev: number): void;
}

/** The defaults whose note does not exist at all; one in the trash is there. */
/**
 * The default templates and their folder: the app adds them to every account
 * by itself, so they are not something the person made.
 */
export function isDefaultTemplateRecord(type: string, id: string): boolean {
  if (type === FOLDER_TYPE) return id === TEMPLATES_FOLDER_ID;
  return type === NOTE_TYPE && DEFAULT_TEMPLATES.some((t) => defaultTemplateId(t.slug) === id);
}

export function missingDefaults(engine: RecordEngine): DefaultTemplate[] {
  return DEFAULT_TEMPLATES.filter((t) => engine.get(NOTE_TYPE, defaultTemplateId(t.slug)) === undefined && !engine.isPurged(NOTE_TYPE, defaultTemplateId(t.slug)));
}

const runs = new WeakMap<RecordEngine, Promise<number>>();

/** Whether a seeding run is going on for this engine. */
export const isSeeding = (engine: RecordEngine): boolean => runs.has(engine);

/**
 * Asks the service for every missing default; resolves with the number it
 * created. Nothing before the engine's first completed sync, and one run at
 * a time per engine: a second call meanwhile joins the first.
 */
export function seedDefaultTemplates(engine: RecordEngine, make: SeedNote, bodies: SeedBodies): Promise<number> {
  const running = runs.get(engine);
  if (running) return running;
  if (syncState(engine).lastSyncedAt === null) return Promise.resolve(0);
  const run = seed(engine, make, bodies).finally(() => runs.delete(engine));
  runs.set(engine, run);
  return run;
}

async function seed(engine: RecordEngine, make: SeedNote, bodies: SeedBodies): Promise<number> {
  const missing = missingDefaults(engine);
  if (missing.length === 0) return 0;
  if (engine.get(FOLDER_TYPE, TEMPLATES_FOLDER_ID) === undefined) {
    const topLevel = liveFolderViews(engine)
      .filter((f) => f.parentId === null)
      .sort((a, b) => (a.order < b.order ? -1 : a.order > b.order ? 1 : 0));
    await engine.set(FOLDER_TYPE, TEMPLATES_FOLDER_ID, {
      name: TEMPLATES_FOLDER_NAME,
      parent_id: null,
      order: orderKeyAt(topLevel, topLevel.length),
      created_at: engine.now(),
      deleted_at: null,
    });
  }
  const folder = engine.get(FOLDER_TYPE, TEMPLATES_FOLDER_ID);
  const folderId = folder && isLive(folder) ? TEMPLATES_FOLDER_ID : null;
  let created = 0;
  for (const template of missing) {
    const id = defaultTemplateId(template.slug);
    try {
      const reply = await make(id, { text: template.text, title: template.title, folder_id: folderId, order: "", is_template: true });
      if (reply.created) created++;
      if (reply.rev > 0) bodies.onRemoteRev(id, reply.rev);
    } catch {
      // One refused default is no reason to skip the others; the next run tries again.
    }
  }
  await engine.sync().catch(() => undefined);
  return created;
}

/** Whether the device can reach the service as far as it knows. */
export function seemsOnline(engine: RecordEngine): boolean {
  const browserOnline = typeof navigator === "undefined" || navigator.onLine !== false;
  return browserOnline && syncState(engine).status !== "offline";
}

/**
 * Seeds whenever a sync completes with defaults missing and the device
 * online. A run's own sync does not start another, so a service that keeps
 * refusing is asked again only after the next completed sync.
 */
export function watchTemplateSeeding(engine: RecordEngine, make: SeedNote, bodies: SeedBodies): () => void {
  let handled: number | null = null;
  let stopped = false;
  const check = (): void => {
    const at = syncState(engine).lastSyncedAt;
    if (stopped || at === null || at === handled || isSeeding(engine)) return;
    if (!seemsOnline(engine) || missingDefaults(engine).length === 0) return;
    handled = at;
    void seedDefaultTemplates(engine, make, bodies)
      .catch(() => 0)
      .then(() => {
        handled = syncState(engine).lastSyncedAt;
      });
  };
  check();
  const stop = subscribeSyncState(engine, check);
  return () => {
    stopped = true;
    stop();
  };
}
