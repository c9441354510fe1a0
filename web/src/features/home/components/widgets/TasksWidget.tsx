// The task list widget: one of six filters, at most `limit` rows, the rest
// counted. Rows complete, rename in place and open the task.
import { useState } from "react";
import { Link } from "react-router";
import { useEngineRecords } from "../../../../bindings/engineContext";
import { deviceZone } from "../../../../lib/dates/calendar";
import { nowTime } from "../../../../lib/dates/time";
import { Button } from "../../../../ui/Button";
import { Field, Input, NumberInput, Select } from "../../../../ui/Input";
import { TaskCheck, type Priority } from "../../../../ui/TaskCheck";
import { activeProjects, DueChip, engineToday, openNewTask, openTask, renameAction, settleAction, toggleDone } from "../../../tasks";
import { readTaskConfig, taskWidget, TASK_FILTER_LABELS, TASK_FILTERS, type TaskWidgetRow } from "../../model/taskWidget";
import { WidgetShell, type WidgetContext } from "../WidgetShell";
import "./widgets.css";

export function TasksWidget({ ctx }: { ctx: WidgetContext }) {
  const engine = useEngineRecords();
  const today = engineToday(engine);
  const now = engine.now();
  const c = readTaskConfig(ctx.widget.config);
  const model = taskWidget(engine, ctx.widget.config, today, now, deviceZone());
  const empty =
    c.filter === "project" && !model.project ? (
      <div className="home-widget__empty">
        <span className="home-widget__empty-title">Which project?</span>
        <Button size="sm" onClick={() => ctx.setEditing(true)}>
          Choose a project
        </Button>
      </div>
    ) : c.filter === "today" ? (
      <div className="home-widget__empty">
        <span className="home-widget__empty-title">Nothing due today</span>
        <span className="home-widget__muted">Enjoy the quiet.</span>
      </div>
    ) : (
      <div className="home-widget__empty">
        <span className="home-widget__empty-title">No tasks here</span>
      </div>
    );
  const settings = (
    <>
      <Field label="Title">
        <Input size="sm" value={c.title} placeholder={model.title} onChange={(e) => ctx.update({ title: e.target.value })} />
      </Field>
      <Field label="Show">
        <Select size="sm" value={c.filter} onChange={(e) => ctx.update({ filter: e.target.value })}>
          {TASK_FILTERS.map((f) => (
            <option key={f} value={f}>
              {TASK_FILTER_LABELS[f]}
            </option>
          ))}
        </Select>
      </Field>
      {c.filter === "project" && (
        <Field label="Project">
          <Select size="sm" value={c.projectId ?? ""} onChange={(e) => ctx.update({ project_id: e.target.value === "" ? null : e.target.value })}>
            <option value="">Choose a project</option>
            {activeProjects(engine).map((p) => (
              <option key={p.id} value={p.id}>
                {p.name}
              </option>
            ))}
          </Select>
        </Field>
      )}
      {c.filter === "priority" && (
        <Field label="Priority">
          <Select size="sm" value={String(Math.min(3, c.priority))} onChange={(e) => ctx.update({ priority: Number(e.target.value) })}>
            <option value="1">Priority 1</option>
            <option value="2">Priority 1 and 2</option>
            <option value="3">Priority 1 to 3</option>
          </Select>
        </Field>
      )}
      <Field label="Show at most">
        <NumberInput
          size="sm"
          min={1}
          max={100}
          value={c.limit}
          onChange={(e) => {
            const n = Math.round(Number(e.target.value));
            if (Number.isFinite(n) && n >= 1 && n <= 100) ctx.update({ limit: n });
          }}
        />
      </Field>
    </>
  );
  return (
    <WidgetShell ctx={ctx} title={model.title} link={model.link} settings={settings}>
      {model.rows.length === 0 ? (
        empty
      ) : (
        <ul className="home-tasks">
          {model.rows.map((row) => (
            <TaskRowView key={row.task.id} row={row} today={today} now={nowTime(now)} />
          ))}
        </ul>
      )}
      {model.more > 0 &&
        (model.link ? (
          <Link to={model.link} className="home-widget__more">
            {model.more} more…
          </Link>
        ) : (
          <span className="home-widget__more">{model.more} more</span>
        ))}
      {model.add && (
        <Button size="sm" variant="ghost" icon="plus" className="home-tasks__add" onClick={() => openNewTask("", model.add)}>
          Add a task
        </Button>
      )}
    </WidgetShell>
  );
}

function TaskRowView({ row, today, now }: { row: TaskWidgetRow; today: string; now: string }) {
  const engine = useEngineRecords();
  const { task } = row;
  const [draft, setDraft] = useState<string | null>(null);
  const project = task.projectId ? activeProjects(engine).find((p) => p.id === task.projectId) : undefined;
  const title = task.title.trim() === "" ? "Untitled task" : task.title;
  const finish = () => {
    const text = draft?.trim();
    setDraft(null);
    if (text && text !== task.title) settleAction(renameAction(engine, task.id, text), "rename the task");
  };
  return (
    <li className="home-tasks__row">
      <TaskCheck size="sm" done={task.done} priority={task.priority as Priority} label={title} onToggle={() => settleAction(toggleDone(engine, task.id, !task.done), "complete the task")} />
      <div className="home-tasks__main">
        {draft !== null ? (
          <input
            dir="auto"
            className="home-tasks__rename"
            aria-label="Task title"
            autoFocus
            value={draft}
            onChange={(e) => setDraft(e.target.value)}
            onBlur={finish}
            onKeyDown={(e) => {
              if (e.key === "Enter") finish();
              if (e.key === "Escape") setDraft(null);
            }}
          />
        ) : (
          <button type="button" className="home-tasks__title" dir="auto" onClick={() => openTask(task.id)} onDoubleClick={() => setDraft(task.title)} title="Double-click to rename">
            {title}
          </button>
        )}
        <div className="home-tasks__meta">
          {row.parent && <span className="home-tasks__parent" dir="auto">{row.parent.title}</span>}
          {row.blockTime !== null && <span>{row.blockTime}</span>}
          {row.showDue && <DueChip task={task} today={today} now={now} />}
          {project && (
            <span className="home-tasks__project">
              <span className="home-tasks__dot" style={{ background: `var(--color-cat-${project.colour.key})` }} aria-hidden="true" />
              <span dir="auto">{project.name}</span>
            </span>
          )}
        </div>
      </div>
    </li>
  );
}
