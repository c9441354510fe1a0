// What a run needs from the page: the engine, the note bodies and the
// attachment store, turned into the engine's options.
import { useContext } from "react";
import { AttachmentsContext } from "../../../bindings/attachmentsContext";
import { useBodies } from "../../../bindings/bodiesContext";
import { useEngine } from "../../../bindings/engineContext";
import type { RecordEngine } from "../../../core/data/engine";
import { localDateOf } from "../../../lib/dates/calendar";
import type { ImportContext } from "../model/read/source";
import type { RunOptions } from "../model/engine/run";

export function deviceZoneName(): string {
  return Intl.DateTimeFormat().resolvedOptions().timeZone || "UTC";
}

export function readingContext(engine: RecordEngine): ImportContext {
  return { today: localDateOf(engine.now()), tz: deviceZoneName() };
}

export function useRunTargets(): Pick<RunOptions, "engine" | "attach" | "bodies" | "holdUploads"> & { afterRun(): void } {
  const engine = useEngine(false);
  const bodies = useBodies(false);
  const manager = useContext(AttachmentsContext);
  return {
    engine,
    bodies: { append: (id, text) => bodies.append(id, text), made: (id) => bodies.made(id) },
    attach: async ({ name, bytes, mime }) => {
      if (!manager) return null;
      const kept = await manager.keepFile(new File([bytes as BlobPart], name, { type: mime }));
      return kept === null ? null : { hash: kept.hash, record: kept.record };
    },
    holdUploads: () => manager?.queue.hold() ?? (() => undefined),
    afterRun: () => {
      manager?.kick().catch(() => undefined);
    },
  };
}
