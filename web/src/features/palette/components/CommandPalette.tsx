// The command palette: one box over commands, pages, settings, notes, tasks
// and projects, with steps that ask for one more choice.
import { useCallback, useContext, useEffect, useMemo, useRef, useState, type KeyboardEvent, type MouseEvent } from "react";
import { useLocation, useNavigate } from "react-router";
import { BodiesContext } from "../../../bindings/bodiesContext";
import { useEngineRecords } from "../../../bindings/engineContext";
import { showToast } from "../../../core/data/undo";
import { localStore, scopedKey } from "../../../core/storage";
import { Dialog } from "../../../ui/Dialog";
import { Icon, type IconName } from "../../../ui/Icon";
import { Kbd } from "../../../ui/Kbd";
import { KeyHint } from "../../../ui/KeyHint";
import { isApple } from "../../../lib/keymap";
import { cx } from "../../../ui/cx";
import type { ProjectColourKey } from "../../../lib/theme/palettes";
import { openOrCreateNote } from "../../notes";
import {
  createProject,
  createTask,
  deleteTaskAction,
  dueTodayAction,
  moveToProjectAction,
  openTask,
  ProjectColourPicker,
  resolveTask,
  setPriorityAction,
  setProjectColourAction,
  liveProjects,
  setSizeAction,
  settleAction,
  titleOf,
  toggleDone,
  archiveProjectUndoable,
  unarchiveProjectUndoable,
} from "../../tasks";
import { arrange, flatten, parseQuery } from "../model/arrange";
import { mainItems, type AppearanceState, type PaletteEnv, type PaletteStep } from "../model/items";
import type { PaletteItem } from "../model/ranking";
import { readRecents, rememberRecent, RECENT_NAME, type KeyValueStore } from "../model/recents";
import { createItems, defaultNewColour, stepInfo, stepItems } from "../model/steps";
import "./CommandPalette.css";

export type PalettePageName = "main" | PaletteStep;

/** What the palette needs of the frame around it. */
export interface PalettePorts {
  readonly adhd: boolean;
  readonly ownerOnWeb: boolean;
  readonly desktop: boolean;
  readonly deviceKind: string | null;
  readonly sheetTaskId: string | null;
  readonly appearance: AppearanceState | null;
  newTask(text: string): void;
  newNote?: () => void;
  newNoteFromTemplate?: () => void;
  openSheet(): void;
  sendFeedback?: () => void;
  syncNow?: () => void;
}

export interface CommandPaletteProps {
  readonly page: PalettePageName;
  readonly taskId: string | null;
  readonly ports: PalettePorts;
  onClose(): void;
}

const NO_STORE: KeyValueStore = { getItem: () => null, setItem: () => undefined };

function recentStore(): KeyValueStore {
  return localStore() ?? NO_STORE;
}

const SUPPORTED_STEPS: ReadonlySet<PaletteStep> = new Set(["move", "priority", "size", "colour", "new-project"]);

export function CommandPalette({ page, taskId: requestedTask, ports, onClose }: CommandPaletteProps) {
  const engine = useEngineRecords();
  // Bodies are optional: a page without them still searches titles and aliases.
  const bodies = useContext(BodiesContext);
  const navigate = useNavigate();
  const { pathname } = useLocation();
  // The subject task and the first page are fixed when the palette opens.
  const [taskId] = useState(() => (requestedTask !== null && resolveTask(engine, requestedTask) ? requestedTask : null));
  const openedOn = useState(() => page)[0];
  const [step, setStep] = useState<PaletteStep | null>(() => (openedOn !== "main" && SUPPORTED_STEPS.has(openedOn) ? openedOn : null));
  const [query, setQuery] = useState("");
  const [highlight, setHighlight] = useState(0);
  const inputRef = useRef<HTMLInputElement | null>(null);
  const listRef = useRef<HTMLDivElement | null>(null);
  const recents = useMemo(() => readRecents(recentStore(), scopedKey(RECENT_NAME)), []);

  // The colour step starts on the project's current colour.
  const [startOnCurrent, setStartOnCurrent] = useState(() => openedOn === "colour");
  // The new-project step's colour, cleared with each step change.
  const [newColour, setNewColour] = useState<ProjectColourKey | null>(null);
  const enterStep = useCallback((next: PaletteStep) => {
    setStep(next);
    setQuery("");
    setHighlight(0);
    setNewColour(null);
    setStartOnCurrent(next === "colour");
  }, []);

  const go = useCallback((path: string) => void navigate(path), [navigate]);
  // The host builds its ports once per its own render, so typing here keeps them.
  const env: PaletteEnv = useMemo(
    () => ({
      engine,
      pathname,
      adhd: ports.adhd,
      ownerOnWeb: ports.ownerOnWeb,
      desktop: ports.desktop,
      deviceKind: ports.deviceKind,
      subjectTaskId: taskId,
      sheetTaskId: ports.sheetTaskId,
      appearance: ports.appearance,
      bodyOf: (id) => bodies?.text(id),
      prefetchBodies: (ids) => bodies?.prefetch(ids) ?? Promise.resolve(),
      navigate: go,
      openTask,
      newTask: ports.newTask,
      ...(ports.newNote ? { newNote: ports.newNote } : {}),
      ...(ports.newNoteFromTemplate ? { newNoteFromTemplate: ports.newNoteFromTemplate } : {}),
      openSheet: ports.openSheet,
      ...(ports.sendFeedback ? { sendFeedback: ports.sendFeedback } : {}),
      ...(ports.syncNow ? { syncNow: ports.syncNow } : {}),
      completeTask: (id, done) => settleAction(toggleDone(engine, id, done), "complete the task"),
      dueToday: (id) => settleAction(dueTodayAction(engine, id), "move the task to today"),
      deleteTask: (id) => {
        const task = resolveTask(engine, id);
        if (task) settleAction(deleteTaskAction(engine, task), "delete the task");
      },
      archiveProject: (project, archived) =>
        settleAction(archived ? archiveProjectUndoable(engine, project) : unarchiveProjectUndoable(engine, project), "archive the project"),
      enterStep,
    }),
    [engine, pathname, ports, taskId, bodies, go, enterStep],
  );

  const mainPage = step === null;
  const version = engine.recordsVersion;
  // Built once per query and records version: moving the highlight reuses them.
  const { sections, taskHeading } = useMemo(() => {
    if (step === null) {
      const { command, query: q } = parseQuery(query, true);
      const built = mainItems(env, q, command);
      return {
        taskHeading: built.taskHeading,
        sections: arrange({
          items: built.items,
          raw: query,
          mainPage: true,
          recents,
          create: (text) =>
            createItems(engine, text, built.namesNote(text), {
              createNote: (title) => {
                openOrCreateNote(engine, title, null)
                  .then((id) => go(`/notes/${encodeURIComponent(id)}`))
                  .catch((error: unknown) => console.error("Hollyvane: couldn't create the note", error));
              },
              createTask: (input, where) => {
                createTask(engine, input)
                  .then((id) => showToast({ title: "Task added", description: `${titleOf(input)} — ${where}`, action: { label: "Open", run: () => openTask(id) } }))
                  .catch((error: unknown) => console.error("Hollyvane: couldn't add the task", error));
              },
            }),
        }),
      };
    }
    return {
      taskHeading: null,
      sections: arrange({
        items: stepItems(
          step,
          engine,
          taskId,
          query,
          {
            move: (id, projectId) => settleAction(moveToProjectAction(engine, id, projectId), "move the task"),
            priority: (id, p) => settleAction(setPriorityAction(engine, id, p), "set the priority"),
            size: (id, effort) => settleAction(setSizeAction(engine, id, effort), "set the size"),
            colour: (projectId, colour) => {
              const project = liveProjects(engine).find((p) => p.id === projectId);
              if (project) settleAction(setProjectColourAction(engine, project, colour), "change the colour");
            },
            createProject: (name, colour) => {
              createProject(engine, name, colour as ProjectColourKey)
                .then((id) => go(`/project/${encodeURIComponent(id)}`))
                .catch((error: unknown) => console.error("Hollyvane: couldn't create the project", error));
            },
          },
          { pathname, cvd: ports.appearance?.cvd ?? "standard", newColour },
        ),
        raw: query,
        mainPage: false,
        recents: [],
      }),
    };
    // `version` stands for the records the items read through the engine.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [env, step, query, recents, version, newColour]);
  const flat = flatten(sections);
  const currentAt = startOnCurrent ? flat.findIndex((item) => item.hint === "Current") : -1;
  const active = flat.length === 0 ? -1 : currentAt >= 0 ? currentAt : Math.min(highlight, flat.length - 1);
  const activeItem = active >= 0 ? flat[active] : undefined;

  useEffect(() => {
    if (active < 0) return;
    listRef.current?.querySelector(`#palette-${active}`)?.scrollIntoView?.({ block: "nearest" });
  }, [active]);

  const backToMain = () => {
    setStep(null);
    setQuery("");
    setHighlight(0);
    inputRef.current?.focus();
  };

  const choose = (item: PaletteItem, e?: { ctrlKey: boolean; metaKey: boolean; shiftKey: boolean }) => {
    if (item.stay) {
      item.run();
      inputRef.current?.focus();
      return;
    }
    if (mainPage) rememberRecent(recentStore(), scopedKey(RECENT_NAME), item.key);
    onClose();
    const toPane = e && (e.ctrlKey || e.metaKey) && item.openIn;
    setTimeout(() => {
      if (toPane && item.openIn) item.openIn(e.shiftKey ? "below" : "right");
      else item.run();
    }, 0);
  };

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    const n = flat.length;
    const down = e.key === "ArrowDown" || (e.key === "n" && e.ctrlKey && !e.metaKey && !e.altKey);
    const up = e.key === "ArrowUp" || (e.key === "p" && e.ctrlKey && !e.metaKey && !e.altKey);
    if (down || up) {
      e.preventDefault();
      setStartOnCurrent(false);
      if (n > 0) setHighlight(((active < 0 ? 0 : active) + (down ? 1 : -1) + n) % n);
      return;
    }
    if (e.key === "Enter" && !e.nativeEvent.isComposing) {
      e.preventDefault();
      if (activeItem) choose(activeItem, e);
      return;
    }
    if (!mainPage && (e.key === "Escape" || (e.key === "Backspace" && query === ""))) {
      e.preventDefault();
      if (openedOn !== "main") onClose();
      else backToMain();
    }
  };

  const info = step ? stepInfo(step, engine, taskId, pathname) : null;
  const showHeadings = mainPage || sections.length > 1;
  const empty =
    step === "new-project"
      ? "Type a name, then Enter."
      : step === "colour"
        ? "No colour matches."
        : mainPage && parseQuery(query, true).command
          ? "No command matches."
          : "Nothing here yet. Type to search or create.";
  const starts = sections.map((_, n) => sections.slice(0, n).reduce((sum, s) => sum + s.items.length, 0));

  return (
    <Dialog onClose={onClose} label="Command palette" size="md" position="top" className="command-palette">
      <div className="command-palette__bar">
        <Icon name="search" size={16} />
        {info && (
          <button type="button" className="command-palette__badge" title="Back" onClick={() => (openedOn !== "main" ? onClose() : backToMain())}>
            {info.badge}
          </button>
        )}
        <input
          dir="auto"
          ref={inputRef}
          className="command-palette__input"
          autoFocus
          role="combobox"
          aria-expanded="true"
          aria-controls="palette-results"
          aria-autocomplete="list"
          aria-label={info ? info.placeholder : "Search or run a command"}
          {...(active >= 0 ? { "aria-activedescendant": `palette-${active}` } : {})}
          placeholder={info ? info.placeholder : "Search, or type > for commands"}
          value={query}
          spellCheck={false}
          autoComplete="off"
          onChange={(e) => {
            setQuery(e.target.value);
            setHighlight(0);
            setStartOnCurrent(false);
          }}
          onKeyDown={onKeyDown}
        />
      </div>
      {step === "new-project" && (
        <div className="command-palette__colour">
          <ProjectColourPicker value={newColour ?? defaultNewColour(engine)} onChange={setNewColour} others={liveProjects(engine)} label="Colour of the new project" />
        </div>
      )}
      <div className="command-palette__list" id="palette-results" role="listbox" ref={listRef} aria-label="Results">
        {flat.length === 0 && <p className="command-palette__empty">{empty}</p>}
        {sections.map((section, sectionAt) => (
          <div key={section.section} role="group" aria-label={section.section === "Task" && taskHeading ? taskHeading : section.section} data-palette-section={section.section}>
            {showHeadings && <div className="command-palette__heading">{section.section === "Task" && taskHeading ? taskHeading : section.section}</div>}
            {section.items.map((item, itemAt) => {
              const at = starts[sectionAt]! + itemAt;
              return (
                <div
                  key={`${section.section}:${item.key}`}
                  id={`palette-${at}`}
                  role="option"
                  aria-selected={at === active}
                  data-palette-item={item.key}
                  className={cx("command-palette__item", at === active && "is-active", item.tone && `is-${item.tone}`)}
                  onMouseMove={() => {
                    if (at !== active) {
                      setStartOnCurrent(false);
                      setHighlight(at);
                    }
                  }}
                  onMouseDown={(e: MouseEvent) => e.preventDefault()}
                  onClick={(e) => choose(item, e)}
                >
                  {item.dot ? <span className="command-palette__dot" style={{ background: item.dot }} aria-hidden="true" /> : <Icon name={(item.icon ?? "search") as IconName} size={16} />}
                  <span className="command-palette__text">
                    <span className="command-palette__label" dir="auto">{item.label}</span>
                    {item.detail && <span className="command-palette__detail" dir="auto">{item.detail}</span>}
                  </span>
                  {item.hint && <span className="command-palette__hint">{item.hint}</span>}
                  {item.keys && <KeyHint keys={item.keys} className="command-palette__keys" />}
                </div>
              );
            })}
          </div>
        ))}
      </div>
      <div className="command-palette__footer" aria-hidden="true">
        <span>
          <Kbd>↑</Kbd> <Kbd>↓</Kbd> move
        </span>
        <span>
          <Kbd>↵</Kbd> {mainPage ? "open" : "choose"}
        </span>
        {activeItem?.openIn && (
          <span>
            <Kbd>{isApple() ? "⌘" : "Ctrl"}</Kbd> <Kbd>↵</Kbd> to the right
          </span>
        )}
        <span>
          <Kbd>Esc</Kbd> {mainPage || openedOn !== "main" ? "close" : "back"}
        </span>
        {mainPage && (
          <span>
            <Kbd>&gt;</Kbd> commands
          </span>
        )}
        <button
          type="button"
          className="command-palette__sheet"
          tabIndex={-1}
          onClick={() => {
            onClose();
            ports.openSheet();
          }}
        >
          <Kbd>?</Kbd> shortcuts
        </button>
      </div>
    </Dialog>
  );
}
