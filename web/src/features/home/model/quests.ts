// How far along each of today's quests is, in the quest's own unit: minutes
// for the focus quests, tasks, frogs, subtasks or points for the others.
const UNITS: Readonly<Record<string, readonly [one: string, many: string]>> = {
  "early-l": ["task", "tasks"],
  frog: ["frog", "frogs"],
  dusty2: ["task", "tasks"],
  three: ["task", "tasks"],
  focus25: ["min", "min"],
  focus60: ["min", "min"],
  start5: ["start", "starts"],
  inbox0: ["task", "tasks"],
  sub3: ["subtask", "subtasks"],
  points6: ["pt", "pts"],
};

export interface QuestProgress {
  id: string;
  have: number;
  need: number;
  done: boolean;
}

/** "12/25 min", "1/3 tasks", or "Done". */
export function questProgressText(q: QuestProgress): string {
  if (q.done) return "Done";
  const unit = UNITS[q.id];
  const fraction = `${q.have}/${q.need}`;
  return unit ? `${fraction} ${q.need === 1 ? unit[0] : unit[1]}` : fraction;
}
