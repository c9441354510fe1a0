// The small widgets the editor draws in place of Markdown: bullets, rules,
// empty table cells, task boxes and task chips. Every text is set as text,
// never as markup, and equal widgets keep their DOM across redraws.
import { WidgetType, type EditorView } from "@codemirror/view";
import { formatTime } from "../../../lib/dates/format";
import { dueLabel } from "../../../lib/dates/labels";
import type { ChipTask, ContextRef } from "./context";

export class BulletWidget extends WidgetType {
  override eq(): boolean {
    return true;
  }
  override toDOM(): HTMLElement {
    const span = document.createElement("span");
    span.className = "cm-bullet";
    span.textContent = "•";
    return span;
  }
}

export class RuleWidget extends WidgetType {
  override eq(): boolean {
    return true;
  }
  override toDOM(): HTMLElement {
    const span = document.createElement("span");
    span.className = "cm-hr";
    return span;
  }
}

export class EmptyCellWidget extends WidgetType {
  constructor(readonly style: string) {
    super();
  }
  override eq(other: EmptyCellWidget): boolean {
    return other.style === this.style;
  }
  override toDOM(): HTMLElement {
    const span = document.createElement("span");
    span.className = "cm-table-cell cm-table-empty";
    span.setAttribute("style", this.style);
    return span;
  }
}

/** Replaces the middle of a task marker at `pos` when the text there still is one. */
export function toggleMarkerAt(view: EditorView, pos: number): boolean {
  const marker = view.state.sliceDoc(pos, pos + 3);
  if (!/^\[[ xX]\]$/.test(marker)) return false;
  view.dispatch({ changes: { from: pos + 1, to: pos + 2, insert: marker[1] === " " ? "x" : " " }, userEvent: "input" });
  return true;
}

export class CheckboxWidget extends WidgetType {
  constructor(readonly checked: boolean) {
    super();
  }
  override eq(other: CheckboxWidget): boolean {
    return other.checked === this.checked;
  }
  override toDOM(view: EditorView): HTMLElement {
    const box = document.createElement("input");
    box.type = "checkbox";
    box.className = "cm-checkbox";
    box.checked = this.checked;
    box.setAttribute("aria-label", this.checked ? "Done" : "Not done");
    box.addEventListener("mousedown", (e) => e.preventDefault());
    box.addEventListener("click", (e) => {
      e.preventDefault();
      if (view.state.readOnly) return;
      toggleMarkerAt(view, view.posAtDOM(box));
    });
    return box;
  }
  override ignoreEvent(): boolean {
    return true;
  }
}

/** What a chip shows of a task; two chips showing the same values are equal. */
export interface ChipView {
  id: string;
  task: ChipTask | null;
  /** The due text ("Today 15:00"), or null. */
  due: string | null;
  overdue: boolean;
  canOpen: boolean;
}

const PRIORITY_COLOUR: Record<number, string> = {
  1: "var(--color-p1)",
  2: "var(--color-p2)",
  3: "var(--color-p3)",
  4: "var(--color-faint)",
};

/** The chip's values for a task, with today's date and the time now ("HH:MM"). */
export function chipView(id: string, task: ChipTask | undefined, today: string, now: string, canOpen: boolean): ChipView {
  if (!task) return { id, task: null, due: null, overdue: false, canOpen };
  let due: string | null = null;
  let overdue = false;
  if (task.due) {
    due = dueLabel(task.due, today);
    if (task.dueTime) {
      const [h, m] = task.dueTime.split(":").map(Number);
      due += ` ${formatTime(h!, m!)}`;
    }
    overdue = !task.done && (task.due < today || (task.due === today && task.dueTime !== null && task.dueTime < now));
  }
  return { id, task, due, overdue, canOpen };
}

function sameChip(a: ChipView, b: ChipView): boolean {
  if (a.id !== b.id || a.due !== b.due || a.overdue !== b.overdue || a.canOpen !== b.canOpen) return false;
  if (a.task === null || b.task === null) return a.task === b.task;
  return (
    a.task.title === b.task.title &&
    a.task.done === b.task.done &&
    a.task.due === b.task.due &&
    a.task.dueTime === b.task.dueTime &&
    a.task.priority === b.task.priority
  );
}

export class TaskChipWidget extends WidgetType {
  constructor(
    readonly chip: ChipView,
    readonly ref: ContextRef,
  ) {
    super();
  }

  override eq(other: TaskChipWidget): boolean {
    return sameChip(this.chip, other.chip);
  }

  override toDOM(): HTMLElement {
    const { chip, ref } = this;
    const root = document.createElement("span");
    const task = chip.task;
    if (!task) {
      root.className = "cm-task-chip cm-task-missing";
      root.textContent = "deleted task";
      return root;
    }
    root.className = `cm-task-chip${task.done ? " done" : ""}`;
    const colour = PRIORITY_COLOUR[task.priority] ?? PRIORITY_COLOUR[4]!;
    const check = document.createElement("button");
    check.type = "button";
    check.className = "cm-task-check";
    check.setAttribute("aria-label", task.done ? "Mark as not done" : "Complete");
    check.style.borderColor = colour;
    check.style.borderWidth = task.priority <= 2 ? "2px" : "1px";
    if (task.done) {
      check.style.background = colour;
      check.textContent = "✓";
    } else if (task.priority <= 2) {
      check.textContent = task.priority === 1 ? "!!" : "!";
      check.style.color = colour;
    }
    check.addEventListener("mousedown", (e) => e.preventDefault());
    check.addEventListener("click", (e) => {
      e.preventDefault();
      ref.current.toggleTask(chip.id);
    });
    root.append(check);

    const title = document.createElement("span");
    title.className = "cm-task-title";
    title.textContent = task.title.trim() === "" ? "Untitled task" : task.title;
    if (chip.canOpen) {
      title.classList.add("cm-task-open");
      title.title = "Open task";
      title.addEventListener("mousedown", (e) => e.preventDefault());
      title.addEventListener("click", (e) => {
        e.preventDefault();
        ref.current.openTask?.(chip.id);
      });
    }
    root.append(title);

    if (chip.due !== null) {
      const due = document.createElement("span");
      due.className = `cm-task-due${chip.overdue ? " overdue" : ""}`;
      due.textContent = chip.overdue ? `⚠ ${chip.due}` : chip.due;
      if (chip.overdue) due.title = "Overdue";
      root.append(due);
    }
    return root;
  }

  override ignoreEvent(): boolean {
    return true;
  }
}
