// The detail's aside: every property of the task, in a fixed order. Edits
// are plain writes; the column, the project and the date go through the
// task actions with their toasts.
import { useState } from "react";
import { useEngineRecords } from "../../../../bindings/engineContext";
import { deviceZone } from "../../../../lib/dates/calendar";
import { dueLabel } from "../../../../lib/dates/labels";
import { Button, Input, Select } from "../../../../ui";
import { changeTask, moveToProjectAction } from "../../model/actions/changeTask";
import { rescheduleTask, settleAction } from "../../model/actions/taskActions";
import { blocksOfTask } from "../../model/blocks/block";
import { blockChip } from "../../model/blocks/texts";
import { CUSTOM_ESTIMATE, ESTIMATES, estimateChoice, readEstimate } from "../../model/detail/properties";
import type { editTaskFields } from "../../model/detail/taskEdits";
import { boardColumns } from "../../model/records/columns";
import { EFFORT_LABELS, EFFORTS, effortDescription, type Effort } from "../../model/records/effort";
import { boardOf, liveProjects } from "../../model/records/queries";
import { isOccurrence, type Task } from "../../model/records/task";
import { currentColumnId, moveToColumnById } from "../../model/writes/status";
import { SchedulePopover } from "../dates/SchedulePopover";
import { useClock } from "../list/useClock";
import { CommitSegmented } from "./CommitSegmented";
import { CommitSelect } from "./CommitSelect";
import { History } from "./History";
import { OptionalProperties } from "./OptionalProperties";
import { RoutineLine } from "./RoutineLine";

const PRIORITIES: ReadonlyArray<[number, string]> = [
  [1, "P1 — urgent"],
  [2, "P2 — high"],
  [3, "P3 — medium"],
  [4, "P4 — none"],
];

const UNSIZED = "none";

type Edit = (fields: Record<string, unknown>, patch: Parameters<typeof editTaskFields>[3]) => void;

export interface PropertiesProps {
  task: Task;
  scoped: boolean;
  edit: Edit;
  onOpen: (id: string) => void;
}

export function Properties({ task, scoped, edit, onOpen }: PropertiesProps) {
  const engine = useEngineRecords();
  const clock = useClock(engine);
  const projects = liveProjects(engine);
  const columns = boardColumns(engine, boardOf(engine, task));
  const occurrence = isOccurrence(task);
  const zone = deviceZone();
  const chip = blockChip(blocksOfTask(engine, task.id, zone), clock.now, zone, true);
  const [scheduling, setScheduling] = useState(false);

  return (
    <>
      <label className="task-detail__prop">
        <span>Status</span>
        <Select
          size="sm"
          aria-label="Status"
          value={currentColumnId(engine, task) ?? ""}
          onChange={(e) => {
            const column = columns.find((c) => c.id === e.target.value);
            if (!column) return;
            settleAction(changeTask(engine, task, (view) => moveToColumnById(view, task, column.id), { title: `Moved to ${column.name}` }), "move the task");
          }}
        >
          {columns.map((c) => (
            <option key={c.id} value={c.id}>
              {c.name}
            </option>
          ))}
        </Select>
      </label>
      <label className="task-detail__prop">
        <span>Priority</span>
        <CommitSelect label="Priority" value={String(task.priority)} deferred={scoped} onCommit={(v) => edit({ priority: Number(v) }, { priority: Number(v) })}>
          {PRIORITIES.map(([value, text]) => (
            <option key={value} value={value}>
              {text}
            </option>
          ))}
        </CommitSelect>
      </label>
      <div className="task-detail__prop">
        <span>Date</span>
        <div className="task-detail__prop-row">
          <SchedulePopover
            current={task.due}
            today={clock.today}
            now={clock.time}
            open={scheduling}
            onOpenChange={setScheduling}
            onPick={(pick) => {
              if (pick.date === null && occurrence) return;
              const slot = pick.time ? { time: pick.time, duration: pick.duration ?? (occurrence ? null : (task.duration ?? 30)) } : undefined;
              settleAction(rescheduleTask(engine, task, pick.date, slot), "reschedule the task");
            }}
            trigger={(props) => (
              <Button {...props} variant="secondary" size="sm" icon="calendar" aria-label="Date" data-detail-date="">
                {task.due ? dueLabel(task.due, clock.today) : "No date"}
              </Button>
            )}
          />
          {task.due !== null && !occurrence && (
            <Button variant="ghost" size="sm" onClick={() => settleAction(rescheduleTask(engine, task, null), "clear the date")}>
              Clear the date
            </Button>
          )}
        </div>
      </div>
      <div className="task-detail__prop">
        <span>Time</span>
        <span className="task-detail__prop-text" title={chip?.label}>
          {chip ? chip.label : "No block"}
        </span>
      </div>
      {task.duration !== null && <EstimateProperty task={task} />}
      <RoutineLine task={task} />
      <label className="task-detail__prop">
        <span>Project</span>
        <CommitSelect
          label="Project"
          value={task.projectId ?? ""}
          deferred={scoped}
          onCommit={(v) => {
            const projectId = v === "" ? null : v;
            if (scoped) edit({ project_id: projectId }, { projectId });
            else settleAction(moveToProjectAction(engine, task.id, projectId), "move the task");
          }}
        >
          <option value="">Inbox</option>
          {projects.map((p) => (
            <option key={p.id} value={p.id}>
              {p.archivedAt !== null ? `${p.name} (archived)` : p.name}
            </option>
          ))}
        </CommitSelect>
      </label>
      <div className="task-detail__prop">
        <span>Size</span>
        <CommitSegmented
          label="Size"
          value={task.effort ?? UNSIZED}
          deferred={scoped}
          onCommit={(v) => {
            const effort = v === UNSIZED ? null : (v as Effort);
            edit({ effort }, { effort });
          }}
          options={[...EFFORTS.map((e) => ({ value: e as string, label: e === "open" ? "Open" : EFFORT_LABELS[e] })), { value: UNSIZED, label: "–" }]}
        />
        <span className="task-detail__prop-hint">{effortDescription(task.effort)}</span>
      </div>
      <OptionalProperties task={task} edit={edit} scoped={scoped} />
      <History task={task} onOpen={onOpen} />
    </>
  );
}

function EstimateProperty({ task }: { task: Task }) {
  const engine = useEngineRecords();
  const duration = task.duration ?? 30;
  const [custom, setCustom] = useState(() => estimateChoice(duration) === CUSTOM_ESTIMATE);
  const [text, setText] = useState(String(duration));
  const write = (minutes: number) => {
    if (minutes !== task.duration) settleAction(engine.set("task", task.id, { duration: minutes }), "change the estimate");
  };
  return (
    <div className="task-detail__prop">
      <span>Estimate</span>
      <div className="task-detail__prop-row">
        <Select
          size="sm"
          aria-label="Estimate"
          value={custom ? CUSTOM_ESTIMATE : estimateChoice(duration)}
          onChange={(e) => {
            if (e.target.value === CUSTOM_ESTIMATE) {
              setCustom(true);
              setText(String(duration));
              return;
            }
            setCustom(false);
            write(Number(e.target.value));
          }}
        >
          {ESTIMATES.map((m) => (
            <option key={m} value={m}>
              {m} min
            </option>
          ))}
          <option value={CUSTOM_ESTIMATE}>Custom…</option>
        </Select>
        {custom && (
          <Input
            size="sm"
            type="number"
            min={1}
            max={1440}
            aria-label="Estimate in minutes"
            value={text}
            onChange={(e) => setText(e.target.value)}
            onBlur={() => {
              const minutes = readEstimate(text);
              if (minutes === null) setText(String(duration));
              else write(minutes);
            }}
          />
        )}
      </div>
    </div>
  );
}
