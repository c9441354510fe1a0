// Route and page titles from the engine's records, and the document title
// and the live region's announcement that follow them.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import type { RecordEngine } from "../../core/data/engine";
import { useEngineRecords } from "../../bindings/engineContext";
import { liveTask, projectTables } from "../../features/tasks";
import { documentTitle, pageName, routeTitle, type TitleLookup } from "./titles";

export function engineLookup(engine: RecordEngine): TitleLookup {
  return {
    projectName: (id) => projectTables(engine).liveById.get(id)?.name ?? null,
    noteTitle: (id) => {
      const title = engine.get("note", id)?.fields.title;
      return typeof title === "string" ? title : null;
    },
    taskTitle: (id) => liveTask(engine, id)?.title ?? null,
  };
}

export function useTitles(pathname: string): { route: string; page: string } {
  const engine = useEngineRecords();
  const lookup = engineLookup(engine);
  return { route: routeTitle(pathname, lookup), page: pageName(pathname, lookup) };
}

/**
 * Keeps the document title on the page's name, and returns the text the
 * live region announces: the page name after each change of route, nothing
 * on the first render.
 */
export function useDocumentTitle(pathname: string, page: string): { text: string; count: number } {
  const title = useMemo(() => documentTitle(page), [page]);
  // With the commit, not after the paint: the tab and the history entry never
  // name the page left behind while the new one already shows.
  useLayoutEffect(() => {
    document.title = title;
  }, [title]);
  const [announced, setAnnounced] = useState({ text: "", count: 0 });
  const first = useRef<string | null>(pathname);
  useEffect(() => {
    if (first.current === pathname) return;
    first.current = null;
    setAnnounced((prev) => ({ text: page, count: prev.count + 1 }));
    // Only a change of route is announced, not a rename on the same page.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [pathname]);
  return announced;
}
