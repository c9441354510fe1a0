// The subtasks of the detail: progress, rows that complete and reorder, and
// an add field.
import { useState } from "react";
import { useEngineRecords } from "../../../../bindings/engineContext";
import { Input, TaskCheck } from "../../../../ui";
import { ProgressBar } from "../../../../ui/charts";
import { useClock } from "../list/useClock";
import { toggleDone, settleAction } from "../../model/actions/taskActions";
import { liveTaskTree } from "../../model/liveTree";
import type { Task } from "../../model/records/task";
import { createSubtask } from "../../model/writes/create";
import { moveAmongSiblings } from "../../model/writes/structure";
import { DueChip } from "../dates/DueChip";

export function Subtasks({ task, onOpen }: { task: Task; onOpen: (id: string) => void }) {
  const engine = useEngineRecords();
  const tree = liveTaskTree(engine);
  const children = tree.children(task.id);
  const { done, total } = tree.progress(task.id);
  const [text, setText] = useState("");
  const clock = useClock(engine);

  const add = () => {
    const title = text.trim();
    if (!title) return;
    setText("");
    settleAction(createSubtask(engine, task, { title }), "add the subtask");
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
    </section>
  );
}
