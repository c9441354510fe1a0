// The controls a row shows on hover or focus, for fine pointers: a date
// button and the "Task actions" menu.
import { useState } from "react";
import { useEngineRecords } from "../../../../bindings/engineContext";
import { IconButton } from "../../../../ui/Button";
import { Menu } from "../../../../ui/Menu";
import type { MenuItem } from "../../../../ui/menuItems";
import { deleteTaskAction, deletingSkips, rescheduleTask, setPriorityAction, settleAction } from "../../model/actions/taskActions";
import type { Task } from "../../model/records/task";
import { SchedulePopover } from "../dates/SchedulePopover";
import { PRIORITY_CHOICES, type SheetPage } from "./TaskActionsSheet";

export interface RowHoverActionsProps {
  task: Task;
  today: string;
  now: string;
  onSheet: (page: SheetPage) => void;
}

export function RowHoverActions({ task, today, now, onSheet }: RowHoverActionsProps) {
  const engine = useEngineRecords();
  const [scheduling, setScheduling] = useState(false);
  const items: MenuItem[] = [
    { label: "Pick a date…", icon: "calendar", hint: "d", onSelect: () => setScheduling(true) },
    { heading: "Priority" },
    ...PRIORITY_CHOICES.map((p) => ({
      label: p.label,
      hint: String(p.value),
      checked: task.priority === p.value,
      onSelect: () => settleAction(setPriorityAction(engine, task.id, p.value), "change the priority"),
    })),
    "separator",
    { label: "Move to…", icon: "folder", hint: "m", onSelect: () => onSheet("move") },
    deletingSkips(task)
      ? { label: "Skip this occurrence", icon: "skip", onSelect: () => settleAction(deleteTaskAction(engine, task), "skip the occurrence") }
      : { label: "Delete", icon: "trash", danger: true, onSelect: () => settleAction(deleteTaskAction(engine, task), "delete the task") },
  ];
  return (
    <div className="row-actions" onClick={(e) => e.stopPropagation()}>
      <SchedulePopover
        current={task.due}
        today={today}
        now={now}
        open={scheduling}
        onOpenChange={setScheduling}
        onPick={(pick) => {
          if (pick.date === null && task.routineId !== null) return;
          const slot = pick.time ? { time: pick.time, duration: pick.duration ?? null } : undefined;
          settleAction(rescheduleTask(engine, task, pick.date, slot), "reschedule the task");
        }}
        trigger={(props) => <IconButton {...props} label="Pick a date (d)" icon="calendar" size="sm" noTooltip={scheduling} />}
      />
      <Menu label="Task actions" items={items} size="sm" />
    </div>
  );
}
