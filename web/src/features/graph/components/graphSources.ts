// What the graph reads from the tasks feature.
import { PROJECT_COLOURS } from "../../../lib/theme/palettes";
export { liveProjects, liveTasks } from "../../tasks";

export const PROJECT_COLOURS_INDEX = (key: string): number => Math.max(0, PROJECT_COLOURS.findIndex((c) => c.key === key));
