// A project's small dialogs: its colour, its calendar, its default priority
// and its notes folder, and the New project dialog.
import { useState, type ReactNode } from "react";
import { useNavigate } from "react-router";
import { useEngineRecords } from "../../../../bindings/engineContext";
import { useCalendarDefaults, useTaskCalendars } from "../calendarAccess";
import { calendarLabel, NO_CALENDAR, resolveCalendar } from "../../model/records/calendarTarget";
import { nextProjectColour } from "../../../../lib/theme/projectColours";
import type { ProjectColourKey } from "../../../../lib/theme/palettes";
import { Button } from "../../../../ui/Button";
import { Dialog, DialogBody, DialogFooter, DialogHeader } from "../../../../ui/Dialog";
import { EmptyState } from "../../../../ui/EmptyState";
import { Field, Input } from "../../../../ui/Input";
import {
  calendarFollowers,
  setProjectCalendarAction,
  setProjectColourAction,
  setProjectNotesFolderAction,
  setProjectPriorityAction,
  type CalendarTargets,
} from "../../model/actions/projectActions";
import { settleAction } from "../../model/actions/taskActions";
import type { Project } from "../../model/records/project";
import { liveProjects, projectTables } from "../../model/records/queries";
import { taskSettings } from "../../model/records/settings";
import { createProject } from "../../model/writes/projects";
import { CalendarPicker } from "./CalendarPicker";
import { folderName, NotesFolderSelect, pickedFolder } from "./NotesFolderSelect";
import { CREATE_FOLDER } from "../../model/records/notesFolder";
import { useNotesFolders } from "../framePort";
import { PriorityPicker } from "./PriorityPicker";
import { ProjectColourPicker } from "./ProjectColourPicker";
import { useDialogForm } from "./useDialogForm";
import "../../../../ui/ConfirmDialog.css";
import "./projects.css";

export interface ProjectDialogProps {
  projectId: string;
  onClose: () => void;
}

/** The dialog frame shared by the project dialogs; a deleted project shows as such. */
function ProjectDialog({
  title,
  project,
  onClose,
  onSubmit,
  submitLabel = "Save",
  children,
}: {
  title: string;
  project: Project | undefined;
  onClose: () => void;
  onSubmit: () => void;
  submitLabel?: string;
  children: ReactNode;
}) {
  const form = useDialogForm(onSubmit, project !== undefined);
  return (
    <Dialog onClose={onClose} label={title} size="sm">
      <DialogHeader title={title} />
      <div className="project-dialog" {...form}>
        <DialogBody>{project ? children : <EmptyState icon="folder" title="This project was deleted." compact />}</DialogBody>
        <DialogFooter>
          <Button variant="ghost" onClick={onClose} data-own-enter="">
            Cancel
          </Button>
          <Button variant="primary" onClick={onSubmit} disabled={!project}>
            {submitLabel}
          </Button>
        </DialogFooter>
      </div>
    </Dialog>
  );
}

function useProject(projectId: string): Project | undefined {
  return projectTables(useEngineRecords()).liveById.get(projectId);
}

export function ProjectColourDialog({ projectId, onClose }: ProjectDialogProps) {
  const engine = useEngineRecords();
  const project = useProject(projectId);
  const [colour, setColour] = useState<ProjectColourKey | null>(null);
  const others = liveProjects(engine).filter((p) => p.id !== projectId);
  const done = () => {
    if (project && colour) settleAction(setProjectColourAction(engine, project, colour), "change the colour");
    onClose();
  };
  return (
    <ProjectDialog title={`Colour of ${project?.name ?? "the project"}`} project={project} onClose={onClose} onSubmit={done} submitLabel="Done">
      {project && <ProjectColourPicker value={colour ?? project.colour.key} onChange={setColour} others={others} label={`Colour of ${project.name}`} autoFocus />}
    </ProjectDialog>
  );
}

/** The calendar feature's targets and labels, for the project-calendar check. */
export function useCalendarTargets(): CalendarTargets {
  const calendars = useTaskCalendars();
  const settings = useCalendarDefaults();
  return {
    target: (value) => resolveCalendar(value, settings.defaultCalendarId, calendars),
    label: (value) => calendarLabel(value, settings.defaultCalendarId, calendars),
  };
}

export function ProjectCalendarDialog({ projectId, onClose }: ProjectDialogProps) {
  const engine = useEngineRecords();
  const project = useProject(projectId);
  const targets = useCalendarTargets();
  const [value, setValue] = useState<string | null | undefined>(undefined);
  const [asking, setAsking] = useState<number | null>(null);
  const chosen = value === undefined ? (project?.calendarId ?? null) : value;

  const change = (keep: boolean) => {
    if (project) settleAction(setProjectCalendarAction(engine, project, chosen, keep, targets), "change the project's calendar");
    onClose();
  };
  const save = () => {
    if (!project || chosen === project.calendarId) return onClose();
    const followers = calendarFollowers(engine, project, chosen, targets).length;
    if (followers === 0) change(false);
    else setAsking(followers);
  };

  if (project && asking !== null) {
    const target = targets.label(chosen);
    const next = chosen === NO_CALENDAR ? "no calendar" : target;
    const old = targets.target(project.calendarId);
    const oldName = old === null ? "the old calendar" : targets.label(old);
    const title = asking === 1 ? `Move 1 existing task to ${next} too?` : `Move ${asking} existing tasks to ${next} too?`;
    return (
      <Dialog onClose={onClose} label={title} size="sm" position="middle">
        <div className="ui-confirm">
          <h2 className="ui-confirm__title">{title}</h2>
          <p className="ui-confirm__description">
            {asking === 1 ? `It follows the project and is on ${oldName} now.` : `They follow the project and are on ${oldName} now.`} Tasks with their own
            calendar, and completed ones, stay where they are either way.
          </p>
          <div className="ui-confirm__buttons">
            <Button variant="ghost" onClick={onClose}>
              Cancel
            </Button>
            <Button onClick={() => change(true)}>Keep them where they are</Button>
            <Button variant="primary" autoFocus onClick={() => change(false)}>
              Move them
            </Button>
          </div>
        </div>
      </Dialog>
    );
  }
  return (
    <ProjectDialog title={`Calendar of ${project?.name ?? "the project"}`} project={project} onClose={onClose} onSubmit={save}>
      {project && (
        <>
          <p className="project-dialog__text">New tasks in {project.name} go here. A task with its own calendar keeps it.</p>
          <CalendarPicker value={chosen} onChange={setValue} label="Calendar" autoFocus />
        </>
      )}
    </ProjectDialog>
  );
}

export function ProjectPriorityDialog({ projectId, onClose }: ProjectDialogProps) {
  const engine = useEngineRecords();
  const project = useProject(projectId);
  const [value, setValue] = useState<number | null | undefined>(undefined);
  const chosen = value === undefined ? (project?.defaultPriority ?? null) : value;
  const save = () => {
    if (project && chosen !== project.defaultPriority) settleAction(setProjectPriorityAction(engine, project, chosen), "change the default priority");
    onClose();
  };
  return (
    <ProjectDialog title={`Default priority of ${project?.name ?? "the project"}`} project={project} onClose={onClose} onSubmit={save}>
      {project && (
        <>
          <p className="project-dialog__text">New tasks in {project.name} start with this priority, unless you type one (like p1).</p>
          <PriorityPicker value={chosen} onChange={setValue} settingsDefault={taskSettings(engine).defaultPriority} />
        </>
      )}
    </ProjectDialog>
  );
}

export function ProjectNotesFolderDialog({ projectId, onClose }: ProjectDialogProps) {
  const engine = useEngineRecords();
  const project = useProject(projectId);
  const folders = useNotesFolders();
  const [value, setValue] = useState<string | null | undefined>(undefined);
  const chosen = value === undefined ? (project?.notesFolderId ?? null) : value;
  const save = () => {
    if (project && chosen === CREATE_FOLDER) {
      // The folder is made inside the same undoable change, then set.
      const name = project.name.trim();
      settleAction(
        setProjectNotesFolderAction(engine, project, { id: null, name }, (view) => pickedFolder(view, CREATE_FOLDER, name, folders?.create)),
        "change the notes folder",
      );
    } else if (project && chosen !== project.notesFolderId) {
      const folder = { id: chosen, name: chosen === null ? null : folderName(engine, chosen) };
      settleAction(setProjectNotesFolderAction(engine, project, folder), "change the notes folder");
    }
    onClose();
  };
  return (
    <ProjectDialog title={`Notes folder of ${project?.name ?? "the project"}`} project={project} onClose={onClose} onSubmit={save}>
      {project && (
        <>
          <p className="project-dialog__text">
            Notes created from {project.name}’s tickets and routines go here. Notes that already exist stay where they are.
          </p>
          <NotesFolderSelect engine={engine} value={chosen} name={project.name} onChange={setValue} />
        </>
      )}
    </ProjectDialog>
  );
}

export interface NewProjectDialogProps {
  name: string;
  colour?: ProjectColourKey;
  go?: boolean;
  returnFocus?: () => void;
  onClose: () => void;
}

export function NewProjectDialog({ name: initialName, colour, go, returnFocus, onClose: close }: NewProjectDialogProps) {
  // The control that opened the dialog may be gone by then (the add box's "Create it"); the asker takes the focus back.
  const onClose = () => {
    close();
    if (returnFocus) setTimeout(returnFocus, 0);
  };
  const engine = useEngineRecords();
  const navigate = useNavigate();
  const [name, setName] = useState(initialName);
  const [calendar, setCalendar] = useState<string | null>(null);
  const [priority, setPriority] = useState<number | null>(null);
  const [folder, setFolder] = useState<string | null>(null);
  const folders = useNotesFolders();
  const blank = name.trim() === "";
  const create = () => {
    if (blank) return;
    const key = colour ?? nextProjectColour(liveProjects(engine).map((p) => p.colour.light)).key;
    // A new folder is made first, so the project is created with it.
    pickedFolder(engine, folder, name, folders?.create)
      .then((notesFolderId) => createProject(engine, name.trim(), key, { calendarId: calendar, defaultPriority: priority, notesFolderId }))
      .then((id) => {
        if (go) void navigate(`/project/${encodeURIComponent(id)}`);
      })
      .catch((error: unknown) => console.error("Hollyvane: couldn't add the project", error));
    onClose();
  };
  const form = useDialogForm(create, !blank);
  return (
    <Dialog onClose={onClose} label="New project" size="md">
      <DialogHeader title="New project" />
      <div className="project-dialog" {...form}>
        <DialogBody className="project-dialog__fields">
          <Field label="Name">
            <Input aria-label="Project name" placeholder="Project name" value={name} maxLength={200} onChange={(e) => setName(e.currentTarget.value)} />
          </Field>
          <div className="project-dialog__group">
            <div className="project-dialog__caption">Where should its tasks go?</div>
            <CalendarPicker value={calendar} onChange={setCalendar} label="Calendar for its tasks" autoFocus />
          </div>
          <div className="project-dialog__group">
            <div className="project-dialog__caption">Default priority (optional)</div>
            <PriorityPicker value={priority} onChange={setPriority} settingsDefault={taskSettings(engine).defaultPriority} />
          </div>
          <div className="project-dialog__group">
            <div className="project-dialog__caption">Notes folder (optional)</div>
            <NotesFolderSelect engine={engine} value={folder} name={name} onChange={setFolder} />
          </div>
        </DialogBody>
        <DialogFooter>
          <Button variant="ghost" onClick={onClose} data-own-enter="">
            Cancel
          </Button>
          <Button variant="primary" disabled={blank} onClick={create}>
            Create project
          </Button>
        </DialogFooter>
      </div>
    </Dialog>
  );
}
