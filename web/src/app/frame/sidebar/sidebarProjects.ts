// The active projects as the navigation lists them. The project tables are
// rebuilt whole when any project changes; here a project whose fields are
// all as they were is given back as the object shown before, so a memoised
// row redraws only when its own project changed.
import type { RecordEngine } from "../../../core/data/engine";
import { projectTables, type Project } from "../../../features/tasks";

/** `next`, with each project equal field for field to the one of its id in `previous` replaced by that one. */
export function keepUnchanged(previous: readonly Project[], next: readonly Project[]): readonly Project[] {
  const before = new Map(previous.map((p) => [p.id, p]));
  let same = previous.length === next.length;
  const out = next.map((project, i) => {
    const old = before.get(project.id);
    const kept = old && sameFields(old, project) ? old : project;
    if (kept !== previous[i]) same = false;
    return kept;
  });
  // Nothing changed in what is listed: the list itself stays the same too.
  return same ? previous : out;
}

function sameFields(a: Project, b: Project): boolean {
  const keys = Object.keys(a) as (keyof Project)[];
  if (keys.length !== Object.keys(b).length) return false;
  // Colours are entries of one fixed palette, so === compares them too.
  return keys.every((k) => Object.is(a[k], b[k]));
}

const shown = new WeakMap<RecordEngine, { tables: ReturnType<typeof projectTables>; active: readonly Project[] }>();

/** The active projects in order; the same array and objects while they are unchanged. */
export function sidebarProjects(engine: RecordEngine): readonly Project[] {
  const tables = projectTables(engine);
  const last = shown.get(engine);
  if (last?.tables === tables) return last.active;
  const active = last ? keepUnchanged(last.active, tables.active) : tables.active;
  shown.set(engine, { tables, active });
  return active;
}
