// A task on a page of its own (`/task/:id`): a Back button over the task's
// detail. Back returns where the user came from, or to Today.
import { useNavigate, useParams } from "react-router";
import { useEngineRecords } from "../../../bindings/engineContext";
import { useShortcut } from "../../../lib/keymap/useShortcut";
import { settleAction, toggleDone } from "../model/actions/taskActions";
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

  // The same completion as a row's: occurrence and frog toasts, the timer stopped, the game's gains.
  useShortcut("ticket.complete", () => {
    if (!task || (task.done && task.virtual)) return false;
    settleAction(toggleDone(engine, task.id, !task.done), "change the task");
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
