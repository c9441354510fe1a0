// One section of a task list: its heading and its rows.
import type { ReactNode } from "react";
import { useRowLimit } from "../../../../lib/rowLimit";
import type { Block } from "../../model/blocks/block";
import type { ListRow } from "../../model/lists/taskList";
import type { Project } from "../../model/records/project";
import type { Task } from "../../model/records/task";
import { TaskRow } from "./TaskRow";
import type { SheetPage } from "./TaskActionsSheet";
import type { Clock } from "./useClock";
import type { CalendarSquareOf } from "./CalendarSquare";

export interface RowContext {
  clock: Clock;
  zone: string | null;
  blocksOf: (taskId: string) => readonly Block[];
  projects: ReadonlyMap<string, Project>;
  picked: ReadonlySet<string>;
  collapsed: ReadonlySet<string>;
  /** The id of the row Tab lands on. */
  tabStop: string | null;
  fine: boolean;
  touch: boolean;
  onFold: (id: string) => void;
  onSheet: (task: Task, page: SheetPage) => void;
  calendarOf: CalendarSquareOf;
}

const NO_BLOCKS: readonly Block[] = [];

export function TaskRows({ rows, context }: { rows: readonly ListRow[]; context: RowContext }) {
  const limit = useRowLimit(rows.length);
  return (
    <ul className="task-list" role="list">
      {(limit < rows.length ? rows.slice(0, limit) : rows).map((row) => (
        <li key={row.task.id} className="task-list__item">
          <TaskRow
            row={row}
            clock={context.clock}
            zone={context.zone}
            blocks={context.blocksOf(row.task.id) ?? NO_BLOCKS}
            project={row.task.projectId !== null ? context.projects.get(row.task.projectId) : undefined}
            picked={context.picked.has(row.task.id)}
            collapsed={context.collapsed.has(row.task.id)}
            tabStop={context.tabStop === row.task.id}
            fine={context.fine}
            touch={context.touch}
            onFold={context.onFold}
            onSheet={context.onSheet}
            calendarOf={context.calendarOf}
          />
        </li>
      ))}
    </ul>
  );
}

export interface TaskSectionProps {
  title: ReactNode;
  tone?: "danger";
  actions?: ReactNode;
  rows: readonly ListRow[];
  emptyText?: string;
  context: RowContext;
}

export function TaskSection({ title, tone, actions, rows, emptyText, context }: TaskSectionProps) {
  return (
    <section className="task-section">
      {(title || actions) && (
        <div className="task-section__head">
          {title && <h2 className={tone === "danger" ? "task-section__title is-danger" : "task-section__title"}>{title}</h2>}
          {actions && <div className="task-section__actions">{actions}</div>}
        </div>
      )}
      {rows.length > 0 ? <TaskRows rows={rows} context={context} /> : emptyText ? <p className="task-section__empty">{emptyText}</p> : null}
    </section>
  );
}
