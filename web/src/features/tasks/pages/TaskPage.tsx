// A task on a page of its own (`/task/:id`): a Back button over the task's
// detail. Back returns where the user came from, or to Today.
import { useNavigate, useParams } from "react-router";
import { useEngineRecords } from "../../../bindings/engineContext";
import { runUndoable } from "../../../core/data/undo";
import { useShortcut } from "../../../lib/keymap/useShortcut";
import { setTaskDone } from "../model/writes/completion";
import { resolveTask } from "../model/routines/occurrence";
import { Button } from "../../../ui/Button";
import { TaskDetail } from "../components/detail/TaskDetail";
import "./TaskPage.css";

/** Whether the router's history entry has one before it in this app. */
export function hasAppHistory(state: unknown): boolean {
  const idx = (state as { idx?: unknown } | null)?.idx;
  return typeof idx === "number" && idx > 0;
}

export default function TaskPage() {
  const { id = "" } = useParams();
  const navigate = useNavigate();
  const engine = useEngineRecords();
  const task = resolveTask(engine, id);

  const back = () => {
    if (hasAppHistory(window.history.state)) void navigate(-1);
    else void navigate("/today");
  };

  useShortcut("ticket.complete", () => {
    if (!task) return false;
    const done = !task.done;
    if (!done && task.virtual) return false;
    void runUndoable(engine, done ? "Task completed" : "Task reopened", (view) => setTaskDone(view, task.id, done), {
      description: task.title.trim() || "Untitled",
    }).catch((error: unknown) => console.error("Hollyvane: couldn't change the task", error));
  });

  return (
    <div className="task-page">
      <Button variant="ghost" icon="arrow-left" onClick={back} className="task-page__back">
        Back
      </Button>
      <TaskDetail id={id} variant="page" onOpen={(next) => void navigate(`/task/${encodeURIComponent(next)}`)} onDeleted={back} />
    </div>
  );
}
