// The subtasks of the detail: progress, rows that complete and reorder (by
// dragging or Alt+Arrow), and an add field that reads quick-add text.
import { useState, type DragEvent } from "react";
import { useEngineRecords } from "../../../../bindings/engineContext";
import { Input, TaskCheck } from "../../../../ui";
import { ProgressBar } from "../../../../ui/charts";
import { nowTime } from "../../../../lib/dates/time";
import { useClock } from "../list/useClock";
import { toggleDone, settleAction } from "../../model/actions/taskActions";
import { liveTaskTree } from "../../model/liveTree";
import type { Task } from "../../model/records/task";
import { engineToday } from "../../model/engineAccess";
import { parseAddBox } from "../../model/quickAdd/addBox";
import type { QuickAddFeature } from "../../model/quickAdd/parse";
import { activeProjects } from "../../model/records/queries";
import { createSubtask } from "../../model/writes/create";
import { moveAmongSiblings } from "../../model/writes/structure";
import { DueChip } from "../dates/DueChip";

// A subtask is never a routine: "every day" stays in its title.
const SUBTASK_IGNORES: ReadonlySet<QuickAddFeature> = new Set(["repeat"]);

export function Subtasks({ task, onOpen }: { task: Task; onOpen: (id: string) => void }) {
  const engine = useEngineRecords();
  const tree = liveTaskTree(engine);
  const children = tree.children(task.id);
  const { done, total } = tree.progress(task.id);
  const [text, setText] = useState("");
  const [dragged, setDragged] = useState<string | null>(null);
  const clock = useClock(engine);
  const parsed = parseAddBox(text, activeProjects(engine), engineToday(engine), {}, nowTime(engine.now()), SUBTASK_IGNORES);
  const hints = parsed.chips.filter((c) => c.kind !== "project").map((c) => c.label);

  const add = () => {
    const input = parsed.input;
    if (!input) return;
    setText("");
    // A subtask always lands in its parent's project, whatever was typed.
    const { projectId: _projectId, ...rest } = input;
    settleAction(createSubtask(engine, task, rest), "add the subtask");
  };

  const dropOn = (e: DragEvent, index: number) => {
    e.preventDefault();
    const moving = children.find((c) => c.id === dragged);
    setDragged(null);
    if (!moving || children[index]?.id === moving.id) return;
    settleAction(moveAmongSiblings(engine, moving, index), "move the subtask");
  };

  return (
    <section className="task-subtasks" aria-label="Subtasks">
      <div className="task-subtasks__head">
        <span>Subtasks</span>
        {total > 0 && (
          <>
            <span className="task-subtasks__count">
              {done}/{total}
            </span>
            <ProgressBar value={done} max={total} label="Subtasks done" thin />
          </>
        )}
      </div>
      <ul className="task-subtasks__list">
        {children.map((child, index) => {
          const own = tree.progress(child.id);
          return (
            <li
              key={child.id}
              className="task-subtasks__row"
              data-task-row={child.id}
              tabIndex={-1}
              draggable
              onDragStart={(e) => {
                e.dataTransfer.effectAllowed = "move";
                e.dataTransfer.setData("text/plain", child.id);
                setDragged(child.id);
              }}
              onDragEnd={() => setDragged(null)}
              onDragOver={(e) => {
                if (dragged !== null) e.preventDefault();
              }}
              onDrop={(e) => dropOn(e, index)}
              onKeyDown={(e) => {
                if (!e.altKey || (e.key !== "ArrowUp" && e.key !== "ArrowDown")) return;
                e.preventDefault();
                const to = index + (e.key === "ArrowUp" ? -1 : 1);
                if (to < 0 || to >= children.length) return;
                settleAction(moveAmongSiblings(engine, child, to), "move the subtask");
              }}
            >
              <TaskCheck
                size="sm"
                done={child.done}
                label={child.title || "Untitled"}
                onToggle={() => settleAction(toggleDone(engine, child.id, !child.done), "complete the subtask")}
              />
              <button type="button" className="task-subtasks__title" onClick={() => onOpen(child.id)}>
                {child.title || "Untitled"}
              </button>
              {own.total > 0 && (
                <span className="task-subtasks__own" title="Its own subtasks done">
                  {own.done}/{own.total}
                </span>
              )}
              <DueChip task={child} today={clock.today} now={clock.time} />
            </li>
          );
        })}
      </ul>
      <Input
        size="sm"
        aria-label="Add subtask"
        placeholder="Add subtask"
        value={text}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Enter" && !e.nativeEvent.isComposing) {
            e.preventDefault();
            add();
          }
        }}
      />
      {hints.length > 0 && (
        <div className="task-subtasks__hints" aria-label="Understood">
          {hints.map((h) => (
            <span key={h} className="task-subtasks__hint">
              {h}
            </span>
          ))}
        </div>
      )}
    </section>
  );
}
