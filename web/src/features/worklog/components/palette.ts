// What the work log gives the command palette: on a project's page, the
// export made last time for that project, again.
import type { PaletteProvider } from "../../palette";
import { liveProjects, routeProject } from "../../tasks";
import { workLogRepeat } from "./exportRun";

export const workLogPalette: PaletteProvider = {
  items(context) {
    const project = routeProject(context.pathname, liveProjects(context.engine));
    const repeat = project ? workLogRepeat(context.engine, project.id) : null;
    if (!project || !repeat) return [];
    const bodies = { prefetch: context.prefetchBodies, text: (id: string) => context.bodyOf(id) };
    return [
      { key: `action:worklog-repeat:${project.id}`, section: "Actions", label: repeat.label, icon: "arrow-down", keywords: "export copy work log timesheet again", detail: repeat.detail, run: () => void repeat.run(bodies) },
    ];
  },
};
