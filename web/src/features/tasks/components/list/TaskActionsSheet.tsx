// The "Task actions" sheet of a row (long press, or Move to… from the hover
// menu) with its sub-sheets: schedule, size, priority, move and a month.
import { useState } from "react";
import { useEngineRecords } from "../../../../bindings/engineContext";
import { weekStartOf } from "../../../../lib/dates/format";
import { quickDates } from "../../../../lib/dates/labels";
import { Button } from "../../../../ui/Button";
import { Dialog, DialogBody } from "../../../../ui/Dialog";
import { MenuList } from "../../../../ui/MenuList";
import type { MenuAction, MenuItem } from "../../../../ui/menuItems";
import { EFFORT_LABELS, EFFORTS, type Effort } from "../../model/records/effort";
import { pickerProjects, projectTables } from "../../model/records/queries";
import type { Task } from "../../model/records/task";
import { moveToProjectAction } from "../../model/actions/changeTask";
import {
  deleteTaskAction,
  deletingSkips,
  rescheduleTask,
  setPriorityAction,
  setSizeAction,
  settleAction,
  toggleDone,
} from "../../model/actions/taskActions";
import { MonthGrid } from "../dates/MonthGrid";
import { openTask, useWork } from "../framePort";
import { restoreRowFocus } from "./rowFocus";
import "../../../../ui/ActionSheet.css";

export type SheetPage = "main" | "schedule" | "size" | "priority" | "move" | "date";

export const PRIORITY_CHOICES: readonly { value: number; label: string }[] = [
  { value: 1, label: "P1 — urgent" },
  { value: 2, label: "P2 — high" },
  { value: 3, label: "P3 — medium" },
  { value: 4, label: "No priority" },
];

const TITLES: Record<SheetPage, string> = {
  main: "Task actions",
  schedule: "Schedule",
  size: "Size",
  priority: "Priority",
  move: "Move to",
  date: "Pick a date",
};

export interface TaskActionsSheetProps {
  task: Task;
  today: string;
  page?: SheetPage;
  onClose: () => void;
  onScheduleBlock: (task: Task) => void;
}

export function TaskActionsSheet({ task, today, page: first = "main", onClose, onScheduleBlock }: TaskActionsSheetProps) {
  const engine = useEngineRecords();
  const [page, setPage] = useState<SheetPage>(first);
  const work = useWork();
  const go = (to: SheetPage): MenuAction["onSelect"] => () => setPage(to);
  const run = (promise: Promise<unknown>, what: string) => {
    onClose();
    settleAction(promise, what);
  };
  const project = task.projectId ? projectTables(engine).liveById.get(task.projectId) : undefined;

  const scheduleItems = (): MenuItem[] => [
    ...quickDates(today, weekStartOf())
      .filter((q) => q.date !== task.due)
      .map((q) => ({ label: q.label, hint: q.hint, onSelect: () => run(rescheduleTask(engine, task, q.date), "reschedule the task") })),
    { label: "Pick a date…", keepOpen: true, onSelect: go("date") },
    ...(task.due !== null ? [{ label: "No date", onSelect: () => run(rescheduleTask(engine, task, null), "remove the date") }] : []),
    ...(!task.done ? [{ label: "Schedule a block…", onSelect: () => (onClose(), onScheduleBlock(task)) }] : []),
  ];

  let items: MenuItem[] = [];
  if (page === "main") {
    items = [
      { label: "Open", icon: "expand", onSelect: () => (onClose(), openTask(task.id)) },
      {
        label: task.done ? "Mark as not done" : "Complete",
        icon: "check",
        onSelect: () => run(toggleDone(engine, task.id, !task.done, { onUndo: () => restoreRowFocus(task.id) }), "change the task"),
      },
      { label: "Priority…", icon: "flag", hint: task.priority === 4 ? "None" : `P${task.priority}`, keepOpen: true, onSelect: go("priority") },
      { label: "Move to…", icon: "folder", hint: project?.name ?? "Inbox", keepOpen: true, onSelect: go("move") },
      { label: "Size…", icon: "size", hint: task.effort ? EFFORT_LABELS[task.effort] : "–", keepOpen: true, onSelect: go("size") },
      ...(work && !task.done && work.game(engine).on ? [{ label: "Just 5 minutes", icon: "play" as const, onSelect: () => (onClose(), work.justFive(engine, task.id)) }] : []),
      { heading: "Schedule" },
      ...scheduleItems(),
      "separator",
      {
        label: deletingSkips(task) ? "Skip this occurrence" : "Delete",
        icon: deletingSkips(task) ? "skip" : "trash",
        danger: !deletingSkips(task),
        onSelect: () => run(deleteTaskAction(engine, task), "delete the task"),
      },
    ];
  } else if (page === "schedule") {
    items = scheduleItems();
  } else if (page === "size") {
    items = [...EFFORTS, null].map((e: Effort | null) => ({
      label: e === null ? "None" : EFFORT_LABELS[e],
      checked: task.effort === e,
      onSelect: () => run(setSizeAction(engine, task.id, e), "change the size"),
    }));
  } else if (page === "priority") {
    items = PRIORITY_CHOICES.map((p) => ({
      label: p.label,
      checked: task.priority === p.value,
      onSelect: () => run(setPriorityAction(engine, task.id, p.value), "change the priority"),
    }));
  } else if (page === "move") {
    items = [
      { label: "Inbox", checked: task.projectId === null || !project, onSelect: () => run(moveToProjectAction(engine, task.id, null), "move the task") },
      ...pickerProjects(engine, task.projectId).map((p) => ({
        label: p.name,
        checked: p.id === task.projectId,
        onSelect: () => run(moveToProjectAction(engine, task.id, p.id), "move the task"),
      })),
    ];
  }

  return (
    <Dialog onClose={onClose} label={TITLES[page]} size="sm" className="ui-action-sheet task-sheet">
      <div className="ui-action-sheet__title">{TITLES[page]}</div>
      {page === "date" ? (
        <DialogBody>
          <MonthGrid value={task.due} today={today} weekStart={weekStartOf()} selected={task.due} onPick={(date) => run(rescheduleTask(engine, task, date), "reschedule the task")} />
        </DialogBody>
      ) : (
        <MenuList
          key={page}
          items={items}
          label={TITLES[page]}
          variant="sheet"
          initialFocus="first"
          onEscape={onClose}
          onChoose={(item) => item.onSelect?.()}
        />
      )}
      <div className="ui-action-sheet__cancel">
        <Button size="lg" onClick={page === "main" || page === first ? onClose : () => setPage("main")}>
          {page === "main" || page === first ? "Cancel" : "Back"}
        </Button>
      </div>
    </Dialog>
  );
}
