// The graph model of the signed-in account, rebuilt as records and note
// bodies change, at most every 500 ms.
import { useContext, useEffect, useMemo, useRef, useState } from "react";
import { EngineContext } from "../../../bindings/engineContext";
import { BodiesContext, bodiesUpdates } from "../../../bindings/bodiesContext";
import { engineUpdates } from "../../../bindings/engineContext";
import type { RecordEngine } from "../../../core/data/engine";
import type { DocSync } from "../../../core/bodies/docSync";
import { noteParseCacheOf, notesData } from "../../notes";
import { attachmentRecordName, liveProjects, liveTasks, PROJECT_COLOURS_INDEX } from "./graphSources";
import { buildGraphModel, type GraphInput } from "../model/build";
import type { GraphModel } from "../model/types";

export function graphInputOf(engine: RecordEngine, bodies: DocSync | null): GraphInput {
  const data = notesData(engine);
  // The notes page's backlinks read the same cache, so a body is parsed once for both.
  const parses = bodies ? noteParseCacheOf(bodies) : undefined;
  return {
    notes: data.notes.map((n) => ({ id: n.id, title: n.title, displayTitle: data.titles.get(n.id) ?? null, folderId: n.folderId, isTemplate: n.isTemplate })),
    folders: data.folders.map((f) => ({ id: f.id, name: f.name, parentId: f.parentId })),
    tasks: liveTasks(engine).map((t) => ({ id: t.id, title: t.title, noteId: t.noteId, projectId: t.projectId, done: t.done })),
    projects: liveProjects(engine).map((p) => ({ id: p.id, name: p.name, swatch: PROJECT_COLOURS_INDEX(p.colour.key) })),
    parse: (id) => parses?.get(id),
    resolve: (target) => data.resolve(target)?.id,
    attachmentName: (hash) => attachmentRecordName(engine, hash),
  };
}

const THROTTLE_MS = 500;

export function useGraphData(input?: GraphInput): GraphModel {
  const engine = useContext(EngineContext);
  const bodies = useContext(BodiesContext);
  if (!input && !engine) throw new Error("useGraphData outside EngineContext and BodiesContext");
  const [tick, setTick] = useState(0);
  const last = useRef(0);
  useEffect(() => {
    if (input || !engine) return;
    let timer: ReturnType<typeof setTimeout> | null = null;
    const bump = (): void => {
      if (timer) return;
      const wait = Math.max(0, last.current + THROTTLE_MS - Date.now());
      timer = setTimeout(() => {
        timer = null;
        last.current = Date.now();
        setTick((t) => t + 1);
      }, wait);
    };
    const a = engineUpdates(engine).subscribe(bump);
    const b = bodies ? bodiesUpdates(bodies).subscribe(bump) : () => undefined;
    return () => {
      a();
      b();
      if (timer) clearTimeout(timer);
    };
  }, [input, engine, bodies]);
  // Without the bodies (a page rendered on its own) every note counts as not on this device.
  return useMemo(() => buildGraphModel(input ?? graphInputOf(engine!, bodies)), [input, engine, bodies, tick]); // eslint-disable-line react-hooks/exhaustive-deps
}
