// The meta line under a task row's title: fold toggle, badges, due chip,
// routine and block texts, time spent, project and parent.
import type { ReactNode } from "react";
import { useEngine } from "../../../../bindings/engineContext";
import { formatLength } from "../../../../lib/dates/time";
import { Button } from "../../../../ui/Button";
import { Icon } from "../../../../ui/Icon";
import { cx } from "../../../../ui/cx";
import { blockEnd, blockStart, type Block } from "../../model/blocks/block";
import { blockChip, clockOf, compactLength, spentMinutes, timeMeta } from "../../model/blocks/texts";
import type { ListRow } from "../../model/lists/taskList";
import { earnsNoXp, EFFORT_LABELS } from "../../model/records/effort";
import { projectTables } from "../../model/records/queries";
import { gameOf } from "../framePort";
import type { Project } from "../../model/records/project";
import { isOccurrence } from "../../model/records/task";
import { liveRoutine } from "../../model/routines/occurrence";
import { skipAllMissedAction } from "../../model/actions/taskActions";
import { clockLabel } from "../../model/quickAdd/addBox";
import { DueChip } from "../dates/DueChip";
import { ReminderIndicator } from "../reminders/ReminderIndicator";
import type { Clock } from "./useClock";

export interface RowMetaProps {
  row: ListRow;
  clock: Clock;
  zone: string | null;
  blocks: readonly Block[];
  project: Project | undefined;
  collapsed: boolean;
  onFold?: () => void;
  /** The target calendar's square. */
  calendar?: ReactNode;
}

/** "<start> – <end>" of a block on the device's clock. */
function span(block: Block, zone: string | null): string {
  return `${clockOf(blockStart(block, zone))} – ${clockOf(blockEnd(block, zone))}`;
}

export function RowMeta({ row, clock, zone, blocks, project, collapsed, onFold, calendar }: RowMetaProps) {
  const engine = useEngine(false);
  const { task } = row;
  const items: ReactNode[] = [];
  const occurrence = isOccurrence(task);

  if (row.childCount > 0 && onFold) {
    items.push(
      <button key="fold" type="button" className="row-meta__fold" aria-expanded={!collapsed} onClick={(e) => (e.stopPropagation(), onFold())}>
        <Icon name={collapsed ? "chevron-right" : "chevron-down"} size={12} />
        {row.childCount} {row.childCount === 1 ? "subtask" : "subtasks"}
      </button>,
    );
  }

  const spent = spentMinutes(blocks, clock.now, zone);
  if (task.effort === "open") {
    const text = timeMeta(task, spent, blocks.length);
    items.push(
      <span key="size" className="row-meta__badge" title={`Size ${EFFORT_LABELS.open}`}>
        {text}
      </span>,
    );
  } else if (task.effort) {
    items.push(
      <span key="size" className="row-meta__badge" title={`Size ${EFFORT_LABELS[task.effort]}`}>
        {EFFORT_LABELS[task.effort]}
      </span>,
    );
  }
  if (task.frog) {
    items.push(
      <span key="frog" className="row-meta__badge row-meta__badge--frog" title="Frog: the one you’re dreading">
        Frog
      </span>,
    );
  }

  const game = engine ? gameOf(engine) : null;
  if (game?.on && engine) {
    const inInbox = task.projectId === null || !projectTables(engine).liveById.has(task.projectId);
    if (earnsNoXp(task.noXp, inInbox, game.inboxXp)) {
      items.push(
        <span key="xp" className="row-meta__badge" title="Earns no XP">
          no XP
        </span>,
      );
    }
  }

  if (task.due !== null && (row.showDate || task.dueTime !== null || task.repeat !== null)) {
    items.push(<DueChip key="due" task={task} today={clock.today} now={clock.time} showDate={row.showDate} repeat />);
  }

  // On Today and Upcoming a routine's slot is the day's block, shown last with its own repeat icon.
  if (occurrence && !row.block?.slot) {
    const slot = task.slot && !row.block ? ` ${clockLabel(task.slot.time)} – ${clockOf(blockEnd({ date: task.due ?? clock.today, time: task.slot.time, tz: task.slot.zone, duration: task.slot.duration }, zone))}` : "";
    items.push(
      <span key="routine" className="row-meta__item" title="Part of a routine">
        <Icon name="repeat" size={12} />
        {slot}
      </span>,
    );
  }
  if (occurrence && task.missedEarlier > 0 && !task.done) {
    items.push(
      <span key="missed" className="row-meta__item row-meta__missed">
        +{task.missedEarlier} earlier
        <Button
          size="xs"
          variant="link"
          onClick={(e) => {
            e.stopPropagation();
            const routine = task.routineId ? liveRoutine(engine, task.routineId) : undefined;
            if (routine) skipAllMissedAction(engine, routine).catch((error: unknown) => console.error("Hollyvane: couldn't skip", error));
          }}
        >
          Skip all missed
        </Button>
      </span>,
    );
  }

  const chip = blockChip(blocks, clock.now, zone, true);
  if (chip && !row.block) {
    items.push(
      <span key="chip" className={cx("row-meta__item", "row-meta__block", `is-${chip.kind}`)} title={chip.label}>
        <Icon name="clock" size={12} />
        {chip.text}
      </span>,
    );
  }
  if (spent >= 1 && task.effort !== "open") {
    items.push(
      <span key="spent" className="row-meta__item" title={`${compactLength(spent)} spent (work blocks)`}>
        {compactLength(spent)}
      </span>,
    );
  }
  if (calendar) items.push(<span key="calendar">{calendar}</span>);
  if (task.reminders !== null) items.push(<ReminderIndicator key="bell" reminders={task.reminders} />);
  if (row.showProject && project) {
    items.push(
      <span key="project" className="row-meta__item row-meta__project">
        <span className="row-meta__dot" style={{ background: `var(--color-cat-${project.colour.key})` }} aria-hidden="true" />
        <span dir="auto">{project.name}</span>
      </span>,
    );
  }
  if (row.parentLabel) {
    items.push(
      <span key="parent" className="row-meta__item row-meta__parent">
        <Icon name="subtask" size={12} />
        Subtask of “<span dir="auto">{row.parentLabel.title.trim() || "Untitled"}</span>”
      </span>,
    );
  }
  if (row.block) {
    const b = row.block;
    const kind = b.slot ? "Routine" : "Block";
    items.push(
      <span key="day-block" className="row-meta__item row-meta__dayblock" title={`${kind} ${span(b, zone)} (${formatLength(b.duration)})`}>
        <Icon name={b.slot ? "repeat" : "clock"} size={12} />
        {span(b, zone)}
      </span>,
    );
  }
  if (items.length === 0) return null;
  return <div className="row-meta">{items}</div>;
}
