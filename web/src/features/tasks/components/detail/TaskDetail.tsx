// Everything about one task, editable: in the task sheet or on its own page.
// A virtual occurrence opens too; nothing is stored until an edit.
import { useEngineRecords } from "../../../../bindings/engineContext";
import { isLive } from "../../../../core/data/record";
import { Button, EmptyState, TaskCheck } from "../../../../ui";
import { deleteTaskAction, settleAction, skipOccurrenceAction, toggleDone } from "../../model/actions/taskActions";
import { asksScope, editTaskFields } from "../../model/detail/taskEdits";
import { liveTaskTree } from "../../model/liveTree";
import { isOccurrence, type Task } from "../../model/records/task";
import { resolveTask } from "../../model/routines/occurrence";
import { restoreTask } from "../../model/writes/trash";
import { setResumeNote } from "../../model/writes/properties";
import { useNoteArea, useWork } from "../framePort";
import { EditableText } from "./EditableText";
import { Properties } from "./Properties";
import { Subtasks } from "./Subtasks";
import { TimeSection } from "./TimeSection";
import "./detail.css";

export interface TaskDetailProps {
  id: string;
  variant: "modal" | "page";
  /** Opens another task: in the sheet it replaces this one; on the page it navigates. */
  onOpen: (id: string) => void;
  /** The task was deleted (or skipped) from here. */
  onDeleted?: () => void;
}

export function TaskDetail({ id, variant, onOpen, onDeleted }: TaskDetailProps) {
  const engine = useEngineRecords();
  const task = resolveTask(engine, id);
  if (!task) {
    const stored = engine.get("task", id);
    if (stored && !isLive(stored)) {
      return (
        <EmptyState
          icon="trash"
          title="This task is in the trash"
          className="task-detail__empty"
          action={
            <Button variant="secondary" onClick={() => settleAction(restoreTask(engine, id), "restore the task")}>
              Restore it
            </Button>
          }
        />
      );
    }
    return <EmptyState icon="task" title="This task isn’t here" hint="It was deleted, or hasn’t synced to this device yet." className="task-detail__empty" />;
  }
  return <TaskDetailBody key={task.id} task={task} variant={variant} onOpen={onOpen} onDeleted={onDeleted} />;
}

function TaskDetailBody({ task, variant, onOpen, onDeleted }: { task: Task } & Omit<TaskDetailProps, "id">) {
  const engine = useEngineRecords();
  const noteArea = useNoteArea();
  const work = useWork();
  const tree = liveTaskTree(engine);
  const ancestors = task.virtual ? [] : tree.ancestors(task.id);
  const descendants = task.virtual ? 0 : tree.descendants(task.id).length;
  const occurrence = isOccurrence(task);
  const scoped = asksScope(task);
  const draftKey = (field: string) => (scoped ? `${task.id}.${field}` : undefined);

  const edit = (fields: Record<string, unknown>, patch: Parameters<typeof editTaskFields>[3]) =>
    settleAction(editTaskFields(engine, task, fields, patch), "change the task");

  const checkLabel = occurrence && !task.done ? "Complete this occurrence" : task.done ? "Mark as not done" : "Complete";
  const remove = () => {
    const run = occurrence && !task.done ? skipOccurrenceAction(engine, task) : deleteTaskAction(engine, task);
    onDeleted?.();
    settleAction(run, "delete the task");
  };
  const footLabel =
    occurrence && !task.done
      ? "Skip this occurrence"
      : descendants === 0
        ? "Delete task"
        : `Delete task and ${descendants} ${descendants === 1 ? "subtask" : "subtasks"}`;

  return (
    <div className={`task-detail task-detail--${variant}`}>
      <div className="task-detail__main">
        {ancestors.length > 0 && (
          <nav className="task-detail__trail" aria-label="Parent tasks">
            {ancestors.map((a) => (
              <Button key={a.id} variant="link" onClick={() => onOpen(a.id)}>
                {a.title || "Untitled"}
              </Button>
            ))}
          </nav>
        )}
        <div className="task-detail__title-row">
          <TaskCheck
            size="lg"
            done={task.done}
            label={checkLabel}
            onToggle={() => settleAction(toggleDone(engine, task.id, !task.done), "complete the task")}
            disabled={task.done && task.virtual}
          />
          <EditableText
            className="task-detail__title"
            label="Task name"
            value={task.title}
            draftKey={draftKey("title")}
            save={(text) => {
              const title = text.trim();
              if (title !== "" && title !== task.title) edit({ title }, { title });
            }}
          />
          {work && !task.done && work.game(engine).on && (
            <Button variant="secondary" size="sm" icon="play" onClick={() => work.justFive(engine, task.id)}>
              Just 5 minutes
            </Button>
          )}
        </div>
        <EditableText
          className="task-detail__resume"
          label="Where I left off"
          placeholder="Where I left off…"
          value={task.resumeNote ?? ""}
          save={(text) => settleAction(setResumeNote(engine, task, text), "save the note")}
        />
        <EditableText
          className="task-detail__description"
          label="Description"
          placeholder="Add a description…"
          multiline
          value={task.description}
          draftKey={draftKey("description")}
          save={(description) => edit({ description }, { description })}
        />
        {!task.virtual && <Subtasks task={task} onOpen={onOpen} />}
        <TimeSection task={task} />
        {noteArea({ task, variant })}
      </div>
      <aside className="task-detail__aside" aria-label="Properties">
        <Properties task={task} scoped={scoped} edit={edit} onOpen={onOpen} />
        <div className="task-detail__foot">
          <Button variant="danger" size="sm" icon="trash" onClick={remove} disabled={task.virtual && !occurrence}>
            {footLabel}
          </Button>
        </div>
      </aside>
    </div>
  );
}
