// The tabs Metrics offers and which one an address shows.
export type MetricsTab = "sprints" | "time" | "xp";

export const TAB_LABELS: Record<MetricsTab, string> = { sprints: "Sprints", time: "Time", xp: "XP & coins" };

/** The tabs on offer: XP & coins only while ADHD mode is on. */
export function offeredTabs(adhd: boolean): MetricsTab[] {
  return adhd ? ["sprints", "time", "xp"] : ["sprints", "time"];
}

/** The tab the `tab` parameter names when it is offered, else the first one. */
export function tabFor(param: string | null, adhd: boolean): MetricsTab {
  const offered = offeredTabs(adhd);
  return offered.includes(param as MetricsTab) ? (param as MetricsTab) : offered[0]!;
}
