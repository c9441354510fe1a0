// Everything about one task, editable: in the task sheet or on its own page.
// A virtual occurrence opens too; nothing is stored until an edit.
import { useEngineRecords } from "../../../../bindings/engineContext";
import { isLive } from "../../../../core/data/record";
import { Button, EmptyState, Segmented, TaskCheck } from "../../../../ui";
import { deleteTaskAction, settleAction, skipOccurrenceAction, toggleDone } from "../../model/actions/taskActions";
import { moveToProjectAction } from "../../model/actions/changeTask";
import { asksScope, editTaskFields } from "../../model/detail/taskEdits";
import { liveTaskTree } from "../../model/liveTree";
import { EFFORT_LABELS, EFFORTS, type Effort } from "../../model/records/effort";
import { liveProjects } from "../../model/records/queries";
import { isOccurrence, type Task } from "../../model/records/task";
import { resolveTask } from "../../model/routines/occurrence";
import { restoreTask } from "../../model/writes/trash";
import { setResumeNote } from "../../model/writes/properties";
import { CommitSelect } from "./CommitSelect";
import { EditableText } from "./EditableText";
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

const PRIORITIES: ReadonlyArray<[number, string]> = [
  [1, "P1 — urgent"],
  [2, "P2 — high"],
  [3, "P3 — medium"],
  [4, "P4 — none"],
];

const UNSIZED = "none";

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
  const tree = liveTaskTree(engine);
  const ancestors = task.virtual ? [] : tree.ancestors(task.id);
  const descendants = task.virtual ? 0 : tree.descendants(task.id).length;
  const occurrence = isOccurrence(task);
  const scoped = asksScope(task);
  const draftKey = (field: string) => (scoped ? `${task.id}.${field}` : undefined);
  const projects = liveProjects(engine);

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
      </div>
      <aside className="task-detail__aside" aria-label="Properties">
        <label className="task-detail__prop">
          <span>Priority</span>
          <CommitSelect label="Priority" value={String(task.priority)} deferred={scoped} onCommit={(v) => edit({ priority: Number(v) }, { priority: Number(v) })}>
            {PRIORITIES.map(([value, text]) => (
              <option key={value} value={value}>
                {text}
              </option>
            ))}
          </CommitSelect>
        </label>
        <label className="task-detail__prop">
          <span>Project</span>
          <CommitSelect
            label="Project"
            value={task.projectId ?? ""}
            deferred={scoped}
            onCommit={(v) => {
              const projectId = v === "" ? null : v;
              if (scoped) edit({ project_id: projectId }, { projectId });
              else settleAction(moveToProjectAction(engine, task.id, projectId), "move the task");
            }}
          >
            <option value="">Inbox</option>
            {projects.map((p) => (
              <option key={p.id} value={p.id}>
                {p.archivedAt !== null ? `${p.name} (archived)` : p.name}
              </option>
            ))}
          </CommitSelect>
        </label>
        <div className="task-detail__prop">
          <span>Size</span>
          <Segmented<string>
            label="Size"
            size="sm"
            value={task.effort ?? UNSIZED}
            onChange={(v) => {
              const effort = v === UNSIZED ? null : (v as Effort);
              if (effort !== task.effort) edit({ effort }, { effort });
            }}
            options={[
              ...EFFORTS.map((e) => ({ value: e as string, label: e === "open" ? "Open" : EFFORT_LABELS[e] })),
              { value: UNSIZED, label: "–" },
            ]}
          />
        </div>
        <div className="task-detail__foot">
          <Button variant="danger" size="sm" icon="trash" onClick={remove} disabled={task.virtual && !occurrence}>
            {footLabel}
          </Button>
        </div>
      </aside>
    </div>
  );
}
