// The routine editor dialog: a new routine, an edit (from the Routines page
// or from one occurrence), a duplicate, or a task made a routine.
import { useState } from "react";
import { useEngineRecords } from "../../../../bindings/engineContext";
import type { RecordEngine } from "../../../../core/data/engine";
import { deviceZone } from "../../../../lib/dates/calendar";
import { Button, Dialog, DialogBody, DialogFooter, DialogHeader, EmptyState, Switch } from "../../../../ui";
import {
  addRoutineAction,
  deleteRoutineAction,
  duplicateRoutineAction,
  editRoutineAction,
  migrateTaskAction,
  setRoutinePausedAction,
} from "../../model/actions/routineActions";
import { settleAction } from "../../model/actions/taskActions";
import { blocksOfTask } from "../../model/blocks/block";
import { askScope } from "../../model/detail/scopeQueue";
import { engineToday } from "../../model/engineAccess";
import { liveTaskTree } from "../../model/liveTree";
import type { Task } from "../../model/records/task";
import { changesOf, draftOf, draftOfTask, duplicateDraft, hasChanges, keptChecklist, newDraft, noteFields, type RoutineDraft } from "../../model/routineEditor/draft";
import { closeRoutineEditor, useRoutineEditorRequest, type RoutineEditorRequest } from "../../model/routineEditor/requests";
import { liveRoutine, resolveTask } from "../../model/routines/occurrence";
import type { Routine } from "../../model/routines/routine";
import { RoutineForm } from "./RoutineForm";

/** The one host of the routine editor. */
export function RoutineEditorHost() {
  const request = useRoutineEditorRequest();
  if (!request) return null;
  return <RoutineEditor key={JSON.stringify(request)} request={request} onClose={closeRoutineEditor} />;
}

function blockTimeOn(engine: RecordEngine, task: Task, date: string): string | null {
  return blocksOfTask(engine, task.id, deviceZone()).find((b) => b.date === date)?.time ?? null;
}

function startDraft(engine: RecordEngine, request: RoutineEditorRequest, routine: Routine | undefined, task: Task | null): RoutineDraft {
  const today = engineToday(engine);
  if (request.kind === "fromTask" && task) return draftOfTask(task, liveTaskTree(engine).children(task.id), today, blockTimeOn(engine, task, task.due ?? today));
  if (request.kind === "duplicate" && routine) return duplicateDraft(routine, today);
  if (request.kind === "edit" && routine) return draftOf(routine);
  return newDraft(today);
}

const TITLES = { new: "New routine", edit: "Edit routine", duplicate: "Duplicate routine", fromTask: "Make this a routine" } as const;
const SAVE = { new: "Add routine", edit: "Save", duplicate: "Add copy", fromTask: "Make it a routine" } as const;

function extraFields(draft: RoutineDraft): Record<string, unknown> {
  const extra: Record<string, unknown> = {
    time: draft.time,
    duration: draft.duration,
    calendar_id: draft.calendarId,
    reminders: draft.reminders,
    subtasks: keptChecklist(draft.subtasks),
    anchor: draft.anchor,
    priority: draft.priority,
    effort: draft.effort,
    frog: draft.frog,
    ...noteFields(draft),
  };
  if (draft.noXp !== null) extra.no_xp = draft.noXp;
  return extra;
}

export function RoutineEditor({ request, onClose }: { request: RoutineEditorRequest; onClose: () => void }) {
  const engine = useEngineRecords();
  const routine = request.kind === "edit" || request.kind === "duplicate" ? liveRoutine(engine, request.routineId) : undefined;
  const task = request.kind === "fromTask" ? resolveTask(engine, request.taskId) : null;
  const [draft, setDraft] = useState(() => startDraft(engine, request, routine, task));
  const missing = (request.kind === "edit" || request.kind === "duplicate") && !routine ? "This routine was deleted." : request.kind === "fromTask" && !task ? "This task isn’t here." : null;

  const changes = routine ? changesOf(draft, routine) : {};
  const disabled =
    missing !== null || (request.kind === "edit" && !hasChanges(changes)) || ((request.kind === "new" || request.kind === "duplicate") && draft.title.trim() === "");

  const save = () => {
    if (disabled) return;
    onClose();
    const title = draft.title.trim();
    if (request.kind === "duplicate" && routine) {
      settleAction(duplicateRoutineAction(engine, routine, { ...changes, title }, draft.startDate), "duplicate the routine");
    } else if (request.kind === "fromTask" && task) {
      settleAction(migrateTaskAction(engine, task, draft.rule, { ...extraFields(draft), start_date: draft.startDate }), "make the routine");
    } else if (request.kind === "new") {
      const input = {
        title,
        rule: draft.rule,
        start: draft.startDate,
        projectId: draft.projectId,
        priority: draft.priority,
        effort: draft.effort,
        frog: draft.frog,
        time: draft.time,
        duration: draft.duration,
        calendarId: draft.calendarId,
        reminders: draft.reminders,
        subtasks: keptChecklist(draft.subtasks),
        anchor: draft.anchor,
        ...(draft.noXp !== null ? { noXp: draft.noXp } : {}),
      };
      settleAction(addRoutineAction(engine, input, draft.noteMode !== "none" ? noteFields(draft) : {}), "add the routine");
    } else if (request.kind === "edit" && routine) {
      const occurrence = request.occurrenceId ? resolveTask(engine, request.occurrenceId) : null;
      if (occurrence && occurrence.routineId === routine.id) {
        askScope({
          routineId: routine.id,
          occurrence,
          patch: changes,
          thisOne: async () => {
            await editRoutineAction(engine, routine, changes, "this", occurrence);
          },
        });
      } else settleAction(editRoutineAction(engine, routine, changes, "all"), "change the routine");
    }
  };

  return (
    <Dialog label={TITLES[request.kind]} size="md" sheet="full" onClose={onClose} className="routine-editor">
      <DialogHeader title={TITLES[request.kind]} />
      <DialogBody>
        {missing ? (
          <EmptyState icon="repeat" title={missing} compact />
        ) : (
          <RoutineForm draft={draft} onChange={setDraft} hideName={request.kind === "fromTask"} />
        )}
      </DialogBody>
      <DialogFooter>
        {request.kind === "edit" && routine && (
          <div className="routine-editor__series">
            <Switch checked={routine.paused} label="Paused" onChange={(pause) => settleAction(setRoutinePausedAction(engine, routine, pause), "pause the routine")} />
            <Button
              variant="danger"
              size="sm"
              onClick={() => {
                onClose();
                settleAction(deleteRoutineAction(engine, routine), "delete the routine");
              }}
            >
              Delete
            </Button>
          </div>
        )}
        <Button variant="ghost" onClick={onClose}>
          Cancel
        </Button>
        <Button variant="primary" disabled={disabled} onClick={save}>
          {SAVE[request.kind]}
        </Button>
      </DialogFooter>
    </Dialog>
  );
}
