// The overlays every page has: the global shortcuts, the command palette, the
// shortcut sheet, the new-task dialog and the list keys' Schedule dialog; in-
// app links on the desktop; the project dialogs; and the feedback dialog,
// loaded on first use. Here the task lists meet the frame: how a task opens,
// the new-task dialog, the project dialogs and the pick set.
import { lazy, Suspense, useCallback, useEffect, useState } from "react";
import { useLocation, useNavigate } from "react-router";
import { useEngineRecords } from "../../../bindings/engineContext";
import {
  closeRoutineEditor,
  currentAddContext,
  currentScopeRequest,
  finishScopeRequest,
  NewTaskDialog,
  picks,
  resolveTask,
  RoutineEditorHost,
  SchedulePanel,
  ScopeDialog,
  schedulePick,
  setTaskFramePort,
  usePickUpkeep,
  useTaskKeys,
} from "../../../features/tasks";
import { localDateOf } from "../../../lib/dates/calendar";
import { nowTime } from "../../../lib/dates/time";
import { GlobalShortcuts, type PickAccess } from "../../shortcuts/GlobalShortcuts";
import { ScheduleDialog } from "../../shortcuts/ScheduleDialog";
import { closeNewTask, closeSheet, openNewTask, useOverlays } from "../../overlays/overlays";
import { setTicketId } from "../../overlays/ticket";
import { createRootFolder, folderChoices, NewNoteHost, newNoteAnywhere, RoutineNotesField, TaskNoteArea } from "../../../features/notes";
import { useAdhdEnabled } from "../adhd";
import { closeFeedback, useFeedback } from "../feedback";
import { loadFeedbackDialog } from "../../../features/feedback";
import { closeImportDialog, importDialogRequest, loadImportDialog } from "../../../features/import";
import { useStore } from "../../../lib/store";
import { general } from "../../theme/general";
import { paletteOf } from "../../../lib/theme/palettes";
import { FocusHost, openWhatNext, taskWork } from "../../../features/focus";
import { InAppLinks } from "../InAppLinks";
import {
  closeProjectDialog,
  hasProjectDialog,
  openNewProjectDialog,
  openProjectDialog,
  renderProjectDialog,
  useProjectDialogRequest,
} from "../projectDialogs";
import { OverlayBoundary } from "./OverlayBoundary";
import { PaletteHost } from "./PaletteHost";
import { ChecklistCard } from "../../../features/onboarding";
import { sprintChoices } from "../../../features/boards";

const Feedback = lazy(loadFeedbackDialog);
const Import = lazy(loadImportDialog);

function ImportHost() {
  const request = useStore(importDialogRequest);
  if (!request) return null;
  return (
    <OverlayBoundary key={request.serial} onFailure={closeImportDialog}>
      <Suspense fallback={null}>
        <Import source={request.source} />
      </Suspense>
    </OverlayBoundary>
  );
}

const PICKS: PickAccess = {
  count: () => picks.count(),
  clear: () => picks.clear(),
  add: (ids, anchor) => picks.add(ids, anchor),
};

function ProjectDialogHost() {
  const request = useProjectDialogRequest();
  if (!request) return null;
  return <OverlayBoundary onFailure={closeProjectDialog}>{renderProjectDialog(request, closeProjectDialog)}</OverlayBoundary>;
}

function NewTaskHost() {
  const { newTask, newTaskContext } = useOverlays();
  if (newTask === null) return null;
  return (
    <OverlayBoundary onFailure={closeNewTask}>
      <NewTaskDialog initialText={newTask} context={newTaskContext ?? currentAddContext() ?? {}} onClose={closeNewTask} />
    </OverlayBoundary>
  );
}

/** The scope question's one failure drops the question it could not ask. */
function dropScopeRequest(): void {
  const request = currentScopeRequest();
  if (request) finishScopeRequest(request);
}

function ScheduleHost({ taskId, onClose }: { taskId: string; onClose: () => void }) {
  const engine = useEngineRecords();
  const task = resolveTask(engine, taskId);
  const now = engine.now();
  if (!task) return null;
  return (
    <ScheduleDialog taskTitle={task.title} onClose={onClose}>
      <SchedulePanel
        current={task.due}
        today={localDateOf(now)}
        now={nowTime(now)}
        onPick={(pick) => {
          onClose();
          schedulePick(engine, taskId, pick).catch((error: unknown) => console.error("Hollyvane: couldn't reschedule the task", error));
        }}
      />
    </ScheduleDialog>
  );
}

export function FrameOverlays({ desktop, keyboardOpen = false }: { desktop: boolean; keyboardOpen?: boolean }) {
  const adhd = useAdhdEnabled();
  const feedback = useFeedback();
  const engine = useEngineRecords();
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const [scheduling, setScheduling] = useState<string | null>(null);
  usePickUpkeep(engine, pathname);

  useEffect(
    () =>
      setTaskFramePort({
        openTask: setTicketId,
        openNewTask,
        openProjectDialog,
        hasProjectDialog,
        openNewProject: openNewProjectDialog,
        noteArea: (props) => <TaskNoteArea {...props} />,
        routineNotesField: (props) => <RoutineNotesField {...props} />,
        checklist: () => <ChecklistCard />,
        work: taskWork,
        sprints: sprintChoices,
        notesFolders: { list: folderChoices, create: createRootFolder },
      }),
    [navigate],
  );

  const schedule = useCallback((id: string) => setScheduling(id), []);
  const tasks = useTaskKeys(engine, schedule);

  // Each overlay fails on its own (see OverlayBoundary). Those whose request
  // this frame cannot close try again on the next page.
  return (
    <>
      <OverlayBoundary onFailure={closeSheet} resetKey={pathname}>
        <GlobalShortcuts adhd={adhd} tasks={tasks} picks={PICKS} whatNext={openWhatNext} newNote={() => void newNoteAnywhere(engine, navigate)} />
      </OverlayBoundary>
      <OverlayBoundary resetKey={pathname}>
        <FocusHost adhd={adhd} pathname={pathname} keyboardOpen={keyboardOpen} />
      </OverlayBoundary>
      <PaletteHost adhd={adhd} desktop={desktop} />
      <NewTaskHost />
      <OverlayBoundary resetKey={pathname}>
        <NewNoteHost />
      </OverlayBoundary>
      <OverlayBoundary onFailure={closeRoutineEditor} resetKey={pathname}>
        <RoutineEditorHost />
      </OverlayBoundary>
      <OverlayBoundary onFailure={dropScopeRequest} resetKey={pathname}>
        <ScopeDialog />
      </OverlayBoundary>
      {scheduling !== null && (
        <OverlayBoundary onFailure={() => setScheduling(null)}>
          <ScheduleHost taskId={scheduling} onClose={() => setScheduling(null)} />
        </OverlayBoundary>
      )}
      {desktop && (
        <OverlayBoundary resetKey={pathname}>
          <InAppLinks />
        </OverlayBoundary>
      )}
      <ProjectDialogHost />
      <ImportHost />
      {feedback.requested && (
        <OverlayBoundary onFailure={closeFeedback} resetKey={feedback.request}>
          <Suspense fallback={null}>
            <Feedback
              open={feedback.open}
              request={feedback.request}
              {...(feedback.kind ? { kind: feedback.kind } : {})}
              theme={() => ({
                palette: paletteOf(general.get(engine).palette).name,
                mode: document.documentElement.style.getPropertyValue("color-scheme") || null,
              })}
              onClose={closeFeedback}
            />
          </Suspense>
        </OverlayBoundary>
      )}
    </>
  );
}
