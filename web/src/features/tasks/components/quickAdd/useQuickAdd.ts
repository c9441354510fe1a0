// The state of one add box: its text, the features turned off for this line,
// and what the text reads as right now.
import { useCallback, useState } from "react";
import { useEngineRecords } from "../../../../bindings/engineContext";
import type { RecordEngine } from "../../../../core/data/engine";
import { showToast } from "../../../../core/data/undo";
import { nowTime } from "../../../../lib/dates/time";
import { engineToday } from "../../model/engineAccess";
import { activeProjects } from "../../model/records/queries";
import type { CreateTaskInput } from "../../model/writes/create";
import { createTask } from "../../model/writes/create";
import { parseAddBox, whereLabel, withContextSprint, type AddBoxResult, type AddContext, type ChipKind } from "../../model/quickAdd/addBox";
import type { QuickAddFeature } from "../../model/quickAdd/parse";
import { titleOf } from "../../model/actions/texts";
import { openTask } from "../framePort";

export interface QuickAdd extends AddBoxResult {
  text: string;
  setText: (text: string) => void;
  ignore: ReadonlySet<QuickAddFeature>;
  keepAsText: (kind: ChipKind) => void;
  /** The input with the context applied, or null while no task can be made. */
  task: CreateTaskInput | null;
  where: string | null;
  today: string;
  reset: () => void;
}

const NONE: ReadonlySet<QuickAddFeature> = new Set();

export function useQuickAdd(initial: string, context: AddContext): QuickAdd {
  const engine = useEngineRecords();
  const [text, setText] = useState(initial);
  const [ignore, setIgnore] = useState<ReadonlySet<QuickAddFeature>>(NONE);
  const today = engineToday(engine);
  const result = parseAddBox(text, activeProjects(engine), today, context, nowTime(engine.now()), ignore);
  const task = result.input ? withContextSprint(engine, result.input, context) : null;
  const where = task ? whereLabel(engine, task, today, result.chips) : null;
  const keepAsText = useCallback((kind: ChipKind) => setIgnore((old) => new Set([...old, kind])), []);
  const reset = useCallback(() => {
    setText("");
    setIgnore(NONE);
  }, []);
  return { ...result, text, setText, ignore, keepAsText, task, where, today, reset };
}

/** Creates the task; with `toast`, says so with "Open". Resolves with its id. */
export async function addTask(engine: RecordEngine, task: CreateTaskInput, where: string, toast: boolean): Promise<string> {
  const id = await createTask(engine, task);
  if (toast) {
    showToast({ title: "Task added", description: `${titleOf(task)} — ${where}`, action: { label: "Open", run: () => openTask(id) } });
  }
  return id;
}

/** "Call mom tomorrow 3pm p1 #Family": the example, with the first project's name when there is one. */
export function quickAddExample(projects: readonly { name: string }[], withProject: boolean): string {
  const first = projects[0];
  return withProject && first ? `Call mom tomorrow 3pm p1 #${first.name.replace(/\s+/g, "")}` : "Call mom tomorrow 3pm p1";
}

export const SHORT_EXAMPLE = "Call mom 3pm p1";
