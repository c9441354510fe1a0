// What the work log gives the command palette: on a project's page (or its
// board), the export dialog for that project, and the export made last time
// for it, again.
import type { PaletteItem, PaletteProvider } from "../../palette";
import { liveProjects, openProjectDialog, routeProject } from "../../tasks";
import { workLogRepeat } from "./exportRun";

export const workLogPalette: PaletteProvider = {
  items(context) {
    const project = routeProject(context.pathname, liveProjects(context.engine));
    if (!project) return [];
    const items: PaletteItem[] = [
      {
        key: `action:worklog:${project.id}`,
        section: "Actions",
        label: "Export work log…",
        icon: "clock",
        keywords: "timesheet hours time report invoice client summary markdown download ai",
        detail: project.name,
        run: () => openProjectDialog("work-log", project.id),
      },
    ];
    const repeat = workLogRepeat(context.engine, project.id);
    if (repeat) {
      const bodies = { prefetch: context.prefetchBodies, text: (id: string) => context.bodyOf(id) };
      items.push({
        key: `action:worklog-repeat:${project.id}`,
        section: "Actions",
        label: repeat.label,
        icon: "arrow-down",
        keywords: "export copy timesheet hours time report invoice markdown download repeat same last settings",
        detail: repeat.detail,
        run: () => void repeat.run(bodies),
      });
    }
    return items;
  },
};
