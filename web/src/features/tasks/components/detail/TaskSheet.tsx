// The task sheet: the detail over lists and boards. J and K (or Alt+Arrow)
// step through the page's task rows and cards; closing puts the focus back on
// the task's row.
import { useEffect, useRef } from "react";
import { useEngineRecords } from "../../../../bindings/engineContext";
import { Button, Dialog, IconButton } from "../../../../ui";
import { useShortcut } from "../../../../lib/keymap/useShortcut";
import { settleAction, toggleDone } from "../../model/actions/taskActions";
import { projectTables } from "../../model/records/queries";
import { resolveTask } from "../../model/routines/occurrence";
import { stepFrom, taskElement, visibleTaskIds } from "./sheetSteps";
import { TaskDetail } from "./TaskDetail";

export interface TaskSheetProps {
  id: string;
  onOpen: (id: string) => void;
  onOpenPage: (id: string) => void;
  onClose: () => void;
}

function typing(target: EventTarget | null): boolean {
  const el = target as HTMLElement | null;
  return !!el && (el.isContentEditable || ["INPUT", "TEXTAREA", "SELECT"].includes(el.tagName));
}

export function TaskSheet({ id, onOpen, onOpenPage, onClose }: TaskSheetProps) {
  const engine = useEngineRecords();
  const task = resolveTask(engine, id);
  const project = task?.projectId ? projectTables(engine).liveById.get(task.projectId) : undefined;
  const body = useRef<HTMLDivElement | null>(null);
  const lastId = useRef(id);
  useEffect(() => {
    lastId.current = id;
  }, [id]);

  // Back to the row of the task last shown, once the sheet is gone.
  useEffect(
    () => () => {
      const shownId = lastId.current;
      requestAnimationFrame(() => taskElement(document, shownId, null)?.focus());
    },
    [],
  );

  const step = (by: 1 | -1): void => {
    const sheet = body.current?.closest("dialog, [role=dialog]") ?? body.current;
    const next = stepFrom(visibleTaskIds(document, sheet ?? null), id, by);
    if (!next) return;
    onOpen(next);
    taskElement(document, next, sheet ?? null)?.scrollIntoView({ block: "nearest" });
  };

  // The sheet's own shortcuts work while it is the topmost dialog.
  useShortcut(
    "ticket.complete",
    () => {
      const shown = resolveTask(engine, id);
      if (!shown || (shown.done && shown.virtual)) return false;
      settleAction(toggleDone(engine, shown.id, !shown.done), "change the task");
    },
    { within: body },
  );
  useShortcut("ticket.page", () => onOpenPage(id), { within: body });

  // On the document, capturing: focus may sit on the dialog's own panel,
  // around this body, and the dialog keeps its keys from bubbling out.
  const stepRef = useRef(step);
  useEffect(() => {
    stepRef.current = step;
  });
  useEffect(() => {
    const onKeyDown = (e: globalThis.KeyboardEvent): void => {
      if (e.defaultPrevented || e.ctrlKey || e.metaKey || typing(e.target)) return;
      const dialog = body.current?.closest("dialog, [role=dialog]");
      if (!dialog || !(e.target instanceof Node) || !dialog.contains(e.target)) return;
      if (!e.altKey && !e.shiftKey && e.key === "d") {
        const date = dialog.querySelector<HTMLButtonElement>("[data-detail-date]");
        if (!date) return;
        e.preventDefault();
        date.click();
        return;
      }
      const down = (e.altKey && e.key === "ArrowDown") || (!e.altKey && !e.shiftKey && e.key === "j");
      const up = (e.altKey && e.key === "ArrowUp") || (!e.altKey && !e.shiftKey && e.key === "k");
      if (!down && !up) return;
      e.preventDefault();
      stepRef.current(down ? 1 : -1);
    };
    document.addEventListener("keydown", onKeyDown, true);
    return () => document.removeEventListener("keydown", onKeyDown, true);
  }, []);

  return (
    <Dialog label="Task" size="xl" sheet="full" onClose={onClose}>
      <div ref={body} className="task-sheet">
        <header className="task-sheet__head">
          <span className="task-sheet__project">
            {project && <span className="task-sheet__dot" style={{ background: `var(--color-cat-${project.colour.key})` }} aria-hidden="true" />}
            {project?.name ?? "Inbox"}
          </span>
          <IconButton icon="arrow-up" label="Previous task" shortcut="K" onClick={() => step(-1)} />
          <IconButton icon="arrow-down" label="Next task" shortcut="J" onClick={() => step(1)} />
          <Button variant="ghost" size="sm" icon="expand" onClick={() => onOpenPage(id)}>
            Open as a full page
          </Button>
          <IconButton icon="close" label="Close" onClick={onClose} />
        </header>
        <TaskDetail id={id} variant="modal" onOpen={onOpen} onDeleted={onClose} />
      </div>
    </Dialog>
  );
}
