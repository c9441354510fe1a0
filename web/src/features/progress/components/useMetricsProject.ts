// The project scope of Progress and Metrics: from the address when given,
// else the stored choice; a value naming no known project reads as all.
// Choosing all removes both.
import { useSearchParams } from "react-router";
import type { RecordEngine } from "../../../core/data/engine";
import { readKey, removeKey, scopedKey, writeKey } from "../../../core/storage";
import { projectTables, type Project } from "../../tasks";
import { readScope, SCOPE_KEY, SCOPE_PARAM, scopeValue, type MetricsProject } from "../model/scope";

export interface ScopeChoice {
  scope: MetricsProject;
  setScope: (next: MetricsProject) => void;
  /** The scoped project's view; null for everything, the Inbox or a project no longer here. */
  project: Project | null;
  /** How texts name the scope: the project, "the Inbox", or "this project". */
  name: string;
}

export function useMetricsProject(engine: RecordEngine): ScopeChoice {
  const [params, setParams] = useSearchParams();
  const tables = projectTables(engine);
  const given = params.get(SCOPE_PARAM);
  const scope = readScope(given ?? readKey(scopedKey(SCOPE_KEY)), new Set(tables.liveById.keys()));
  const setScope = (next: MetricsProject) => {
    const value = scopeValue(next);
    if (value === undefined) removeKey(scopedKey(SCOPE_KEY));
    else writeKey(scopedKey(SCOPE_KEY), value);
    setParams(
      (old) => {
        const p = new URLSearchParams(old);
        if (value === undefined) p.delete(SCOPE_PARAM);
        else p.set(SCOPE_PARAM, value);
        return p;
      },
      { replace: true },
    );
  };
  const project = typeof scope === "string" ? (tables.liveById.get(scope) ?? null) : null;
  const name = scope === null ? "the Inbox" : (project?.name ?? "this project");
  return { scope, setScope, project, name };
}
