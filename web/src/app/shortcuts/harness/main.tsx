// A page for the browser test of shortcuts and drags: the global shortcut
// host over a task list that can be reordered by mouse, finger and keys, with
// its order keys kept in local storage so a reload shows what was stored.
import { StrictMode, useEffect, useRef, useState } from "react";
import { createRoot } from "react-dom/client";
import { MemoryRouter, useLocation } from "react-router";
import { isPlaceholder, lockTouchScroll, orderForDrop, runningTouchDrags, useListDrag, withPlaceholder } from "../../../lib/drag";
import { compareByOrder, keysBetween } from "../../../lib/orderKeys";
import { useOverlays } from "../../overlays";
import { Button, Dialog, DialogBody, DialogHeader } from "../../../ui";
import { GlobalShortcuts } from "..";

const STORE = "harness.order";

interface Row {
  id: string;
  order: string;
}

function loadRows(): Row[] {
  try {
    const saved: unknown = JSON.parse(localStorage.getItem(STORE) ?? "null");
    if (Array.isArray(saved)) return saved.filter((r): r is Row => typeof r?.id === "string" && typeof r?.order === "string");
  } catch {
    /* start afresh */
  }
  const keys = keysBetween(null, null, 30);
  return keys.map((order, i) => ({ id: `t${i + 1}`, order }));
}

const log: { drops: [string, string, number][]; opened: string[]; writes: number[] } = { drops: [], opened: [], writes: [] };
Object.assign(window, { harness: { log, runningTouchDrags } });

function TaskList() {
  const [rows, setRows] = useState<Row[]>(() => loadRows().sort(compareByOrder));
  const root = useRef<HTMLDivElement>(null);
  const box = useRef<HTMLDivElement>(null);
  const { drag, start } = useListDrag({
    root,
    scope: "task",
    axis: "y",
    onDrop: (id, list, index) => {
      log.drops.push([id, list, index]);
      const writes = orderForDrop(rows, id, index);
      log.writes.push(writes.size);
      const next = rows.map((r) => (writes.has(r.id) ? { ...r, order: writes.get(r.id)! } : r)).sort(compareByOrder);
      localStorage.setItem(STORE, JSON.stringify(next));
      setRows(next);
    },
  });
  useEffect(() => (box.current ? lockTouchScroll(box.current) : undefined), []);
  return (
    <div ref={root} className="harness-root">
      <div data-task-list="inbox" data-keys-list>
        <div data-scroll ref={box} className="harness-box">
          {withPlaceholder(rows, "inbox", drag).map((row) =>
            isPlaceholder(row) ? (
              <div key="placeholder" className="harness-slot" data-slot />
            ) : (
              <div
                key={row.id}
                className="harness-row"
                tabIndex={0}
                data-task-row={row.id}
                data-task={row.id}
                onPointerDown={(e) => start(e, row.id, "inbox", rows.indexOf(row))}
              >
                <button type="button" className="harness-check">
                  done
                </button>
                {row.id}
              </div>
            ),
          )}
        </div>
      </div>
      {drag && (
        <div className="harness-float" style={{ left: drag.x - drag.dx + 16, top: drag.y + 10, width: drag.w - 16 }}>
          {drag.id}
        </div>
      )}
    </div>
  );
}

function Status() {
  const location = useLocation();
  const { palette, newTask } = useOverlays();
  return (
    <p>
      <output id="path">{location.pathname}</output> <output id="palette">{palette ? `${palette.page}:${palette.taskId ?? ""}` : "closed"}</output>{" "}
      <output id="new-task">{newTask ?? "closed"}</output>
    </p>
  );
}

function Page() {
  const [dialog, setDialog] = useState(false);
  return (
    <MemoryRouter initialEntries={["/today"]}>
      <main>
        <input type="search" aria-label="Search tasks" defaultValue="milk" />
        <input aria-label="Task title" />
        <Button onClick={() => setDialog(true)}>Open dialog</Button>
        <Status />
        <TaskList />
      </main>
      {dialog && (
        <Dialog onClose={() => setDialog(false)} label="Confirm" size="sm">
          <DialogHeader title="Confirm" />
          <DialogBody>
            <button type="button">Inside</button>
          </DialogBody>
        </Dialog>
      )}
      <GlobalShortcuts adhd={false} tasks={{ open: (id) => void log.opened.push(id) }} />
    </MemoryRouter>
  );
}

const style = document.createElement("style");
style.textContent = `
  body { margin: 0; font: 14px sans-serif; }
  main { padding: 8px; }
  .harness-root { position: relative; }
  .harness-box { height: 300px; overflow-y: auto; border: 1px solid #999; }
  .harness-row, .harness-slot { height: 36px; box-sizing: border-box; display: flex; align-items: center; gap: 8px; padding: 0 8px; border-bottom: 1px solid #ddd; }
  .harness-slot { background: #cde; }
  .harness-float { position: fixed; height: 36px; background: #fff; box-shadow: 0 2px 8px #0004; pointer-events: none; }
`;
document.head.append(style);

const root = document.getElementById("root");
if (root)
  createRoot(root).render(
    <StrictMode>
      <Page />
    </StrictMode>,
  );
