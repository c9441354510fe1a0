// The floating bar over picked tasks: each button changes every picked task
// that is still there, as one undoable change.
import { useRef } from "react";
import { useEngineRecords } from "../../../../bindings/engineContext";
import { useBottomBar } from "../../../../ui/bottomBars";
import { useStore } from "../../../../lib/store";
import { dueLabel } from "../../../../lib/dates/labels";
import { Button, IconButton } from "../../../../ui/Button";
import { Menu } from "../../../../ui/Menu";
import type { MenuItem } from "../../../../ui/menuItems";
import { bulkChange } from "../../model/actions/changeTask";
import { removeTask, settleAction } from "../../model/actions/taskActions";
import { picks } from "../../model/lists/pickSet";
import { EFFORT_LABELS, EFFORTS, type Effort } from "../../model/records/effort";
import { activeProjects } from "../../model/records/queries";
import { isOccurrence } from "../../model/records/task";
import { dueFields } from "../../model/records/taskFields";
import { createBlock } from "../../model/blocks/blockWrites";
import { rescheduleOccurrence } from "../../model/routines/actions";
import { completeTask } from "../../model/writes/completion";
import { moveTaskToProject } from "../../model/writes/structure";
import { SchedulePopover } from "../dates/SchedulePopover";
import { PRIORITY_CHOICES } from "./TaskActionsSheet";

export function PickToolbar({ today, now }: { today: string; now: string }) {
  const { ids } = useStore(picks.store);
  if (ids.length === 0) return null;
  return <PickBar ids={ids} today={today} now={now} />;
}

function PickBar({ ids, today, now }: { ids: readonly string[]; today: string; now: string }) {
  const engine = useEngineRecords();
  const bar = useRef<HTMLDivElement | null>(null);
  // Toasts stay clear of the bar.
  useBottomBar(bar);
  const n = ids.length;
  const change = (label: string, apply: Parameters<typeof bulkChange>[3]) => settleAction(bulkChange(engine, ids, label, apply), "change the picked tasks");

  const priority: MenuItem[] = PRIORITY_CHOICES.map((p) => ({
    label: p.label,
    onSelect: () =>
      change(p.value === 4 ? "Priority removed" : `Priority set to P${p.value}`, (view, task) =>
        task.priority === p.value ? Promise.resolve() : view.set("task", task.id, { priority: p.value }),
      ),
  }));
  const move: MenuItem[] = [
    { label: "Inbox", onSelect: () => change("Moved to Inbox", (view, task) => moveTaskToProject(view, task, null)) },
    ...activeProjects(engine).map((p) => ({
      label: p.name,
      onSelect: () => change(`Moved to ${p.name}`, (view, task) => moveTaskToProject(view, task, p.id)),
    })),
  ];
  const size: MenuItem[] = [...EFFORTS, null].map((e: Effort | null) => ({
    label: e === null ? "None" : EFFORT_LABELS[e],
    onSelect: () =>
      change(e === null ? "Size removed" : `Size set to ${EFFORT_LABELS[e]}`, (view, task) =>
        task.effort === e ? Promise.resolve() : view.set("task", task.id, { effort: e }),
      ),
  }));

  return (
    <div ref={bar} className="pick-toolbar" role="toolbar" aria-label={`${n} picked ${n === 1 ? "task" : "tasks"}`}>
      <span className="pick-toolbar__count">{n} picked</span>
      <SchedulePopover
        current={null}
        offerNoDate
        today={today}
        now={now}
        onPick={(pick) => {
          const date = pick.date;
          if (date === null) {
            change("Dates removed", (view, task) => (isOccurrence(task) ? Promise.resolve() : view.set("task", task.id, dueFields(null))));
            return;
          }
          change(`Moved to ${dueLabel(date, today)}`, async (view, task) => {
            if (isOccurrence(task)) {
              await rescheduleOccurrence(view, task, pick.time ? { date, time: pick.time, ...(pick.duration ? { duration: pick.duration } : {}) } : { date });
              return;
            }
            if (task.due !== date) await view.set("task", task.id, { due: date });
            if (pick.time) await createBlock(view, task.id, { date, time: pick.time, duration: pick.duration ?? null });
          });
        }}
        trigger={(props) => (
          <Button {...props} size="sm" variant="ghost" icon="calendar">
            Date
          </Button>
        )}
      />
      <Menu label="Priority" items={priority} size="sm" trigger={(props) => <Button {...props} size="sm" variant="ghost" icon="flag">Priority</Button>} />
      <Menu label="Move" items={move} size="sm" trigger={(props) => <Button {...props} size="sm" variant="ghost" icon="folder">Move</Button>} />
      <Menu label="Size" items={size} size="sm" trigger={(props) => <Button {...props} size="sm" variant="ghost" icon="size">Size</Button>} />
      <Button
        size="sm"
        variant="ghost"
        icon="check"
        onClick={() => change("Completed", (view, task) => (task.done ? Promise.resolve() : completeTask(view, task)))}
      >
        Complete
      </Button>
      <Button
        size="sm"
        variant="ghost"
        icon="trash"
        onClick={() => {
          change("Deleted", (view, task) => removeTask(view, task));
          picks.clear();
        }}
      >
        Delete
      </Button>
      <IconButton label="Drop the pick (Esc)" icon="close" size="sm" onClick={() => picks.clear()} />
    </div>
  );
}
