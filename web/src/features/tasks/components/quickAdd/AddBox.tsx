// The add box at the top of a task list. The view's defaults go to the new
// task; a toast says where it went only when this list won't show it.
import { useEffect, useRef, useState } from "react";
import { useLocation } from "react-router";
import { useEngineRecords } from "../../../../bindings/engineContext";
import { Icon } from "../../../../ui/Icon";
import { useMediaQuery } from "../../../../ui/useMediaQuery";
import { landingProject, pushAddContext, type AddContext } from "../../model/quickAdd/addBox";
import { viewShows, type TaskListView } from "../../model/lists/taskList";
import { activeProjects } from "../../model/records/queries";
import { titleOf } from "../../model/actions/texts";
import { ChipRow, QuickAddField } from "./QuickAddField";
import { addTask, quickAddExample, SHORT_EXAMPLE, useQuickAdd } from "./useQuickAdd";

export interface AddBoxProps {
  view: TaskListView;
  context: AddContext;
}

/** Pushes a view's defaults for new tasks while it is shown. */
export function useAddContext(context: AddContext): void {
  const { projectId, due, sprintId } = context;
  useEffect(() => {
    const entry: AddContext = {};
    if (projectId !== undefined) entry.projectId = projectId;
    if (due !== undefined) entry.due = due;
    if (sprintId !== undefined) entry.sprintId = sprintId;
    return pushAddContext(entry);
  }, [projectId, due, sprintId]);
}

export function AddBox({ view, context }: AddBoxProps) {
  const engine = useEngineRecords();
  const location = useLocation();
  const touch = useMediaQuery("(pointer: coarse)");
  const quick = useQuickAdd("", context);
  const field = useRef<HTMLInputElement | null>(null);
  const [added, setAdded] = useState<string | null>(null);
  useAddContext(context);

  const focusAdd = (location.state as { focusAdd?: unknown } | null)?.focusAdd === true;
  useEffect(() => {
    if (focusAdd) field.current?.focus();
  }, [focusAdd, location.key]);

  useEffect(() => {
    if (added === null) return;
    const timer = setTimeout(() => setAdded(null), 4000);
    return () => clearTimeout(timer);
  }, [added]);

  const example = touch ? SHORT_EXAMPLE : quickAddExample(activeProjects(engine), view !== "project");
  const placeholder = touch ? `Add a task — “${example}”` : `Add a task — try “${example}”`;

  const submit = () => {
    const task = quick.task;
    const where = quick.where;
    if (!task || !where) return;
    const project = landingProject(engine, task);
    const shown = viewShows(view, context.projectId ?? null, { projectId: project?.id ?? null, due: task.due ?? null }, quick.today);
    addTask(engine, task, where, !shown).catch((error: unknown) => console.error("Hollyvane: couldn't add the task", error));
    setAdded(`Added “${titleOf(task)}” · ${where}`);
    quick.reset();
  };

  return (
    <div className="add-box">
      <div className="add-box__field">
        <Icon name="plus" size={16} className="add-box__plus" />
        <QuickAddField
          quick={quick}
          label="Add a task"
          placeholder={placeholder}
          inputRef={field}
          onSubmit={submit}
          onEscape={() => field.current?.blur()}
        />
      </div>
      {quick.text.trim() !== "" && <ChipRow quick={quick} field={field} />}
      {added !== null && quick.text === "" && (
        <div className="add-box__added" role="status">
          {added}
        </div>
      )}
    </div>
  );
}
