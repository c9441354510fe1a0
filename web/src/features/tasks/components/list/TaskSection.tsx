// One section of a task list: its heading and its rows. The rows sit in
// blocks, each skipped as a whole while off screen, so a list of thousands
// leaves the browser a few hundred boxes to check on each frame.
import { memo, useEffect, useLayoutEffect, useMemo, useRef, type CSSProperties, type ReactNode, type RefObject } from "react";
import { rowBlocks } from "../../../../lib/rowBlocks";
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

const rowKey = (row: ListRow): string => row.task.id;

/**
 * About one row in this many starts a block. A block is repainted whole when
 * one of its rows changes (a row completed, hovered, renamed), and the list
 * is painted well past the screen's edge for scrolling: blocks of fifty
 * meant repainting a hundred rows for one check mark.
 */
export const BLOCK_EVERY = 16;

/**
 * A row that changes blocks gets a new element. When the row that had the
 * focus is replaced so, and the focus fell to the page, the new element
 * takes it back.
 */
function useKeepRowFocus(list: RefObject<HTMLDivElement | null>): void {
  const focused = useRef<{ id: string; node: Element } | null>(null);
  useEffect(() => {
    const el = list.current;
    if (!el) return;
    const onFocusIn = (e: FocusEvent) => {
      const target = e.target as Element;
      const id = target.getAttribute("data-task-row");
      focused.current = id !== null ? { id, node: target } : null;
    };
    const onFocusOut = (e: FocusEvent) => {
      const node = e.target as Element;
      // Still in the page: the focus moved on, rather than its row going.
      queueMicrotask(() => {
        if (focused.current?.node === node && node.isConnected) focused.current = null;
      });
    };
    el.addEventListener("focusin", onFocusIn);
    el.addEventListener("focusout", onFocusOut);
    return () => {
      el.removeEventListener("focusin", onFocusIn);
      el.removeEventListener("focusout", onFocusOut);
    };
  }, [list]);
  useLayoutEffect(() => {
    const was = focused.current;
    const el = list.current;
    if (!was || was.node.isConnected || !el) return;
    const active = el.ownerDocument.activeElement;
    if (active !== null && active !== el.ownerDocument.body) return;
    const row = [...el.querySelectorAll<HTMLElement>("[data-task-row]")].find((r) => r.getAttribute("data-task-row") === was.id);
    focused.current = row ? { id: was.id, node: row } : null;
    row?.focus({ preventScroll: true });
  });
}

/** The rows of a section; the same rows and context render nothing anew. */
export const TaskRows = memo(function TaskRows({ rows, context }: { rows: readonly ListRow[]; context: RowContext }) {
  const limit = useRowLimit(rows.length);
  const blocks = useMemo(() => rowBlocks(limit < rows.length ? rows.slice(0, limit) : rows, rowKey, BLOCK_EVERY), [rows, limit]);
  const list = useRef<HTMLDivElement | null>(null);
  useKeepRowFocus(list);
  return (
    <div className="task-list" role="list" ref={list}>
      {blocks.map((block) => (
        <div key={block.key} className="task-list__block" style={{ "--block-rows": block.rows.length } as CSSProperties}>
          {block.rows.map((row) => (
            <div key={row.task.id} className="task-list__item" role="listitem">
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
            </div>
          ))}
        </div>
      ))}
    </div>
  );
});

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
