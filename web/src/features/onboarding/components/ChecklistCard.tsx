// "Getting started": four first things to try, each ticking itself off.
// Shown on Today while the checklist is visible and not complete.
import { useState, type ReactNode } from "react";
import { useNavigate } from "react-router";
import { useEngine } from "../../../bindings/engineContext";
import { useStore } from "../../../lib/store";
import { Badge, Button, Kbd, KeyHint, LogoMark, cx, toast, useIsPhone } from "../../../ui";
import { openOrCreateNote } from "../../notes";
import {
  CHECKLIST_ITEMS,
  checklistVisible,
  hideChecklist,
  itemsDone,
  onboardingState,
  resumeSetup,
  setupPaused,
  showChecklist,
  SETUP_STEPS,
  type ChecklistItem,
} from "../model/onboarding";
import { onboardingPort } from "./framePort";
import "./onboarding.css";

function report(write: Promise<unknown>): void {
  write.catch((error: unknown) => console.error("Hollyvane: couldn't save the checklist", error));
}

export function ChecklistCard() {
  const engine = useEngine();
  const navigate = useNavigate();
  const phone = useIsPhone();
  const port = useStore(onboardingPort);
  const state = onboardingState(engine);
  const done = itemsDone(engine, state);
  const [chosen, setChosen] = useState<ChecklistItem | null>(null);
  if (!checklistVisible(state) || done.size === CHECKLIST_ITEMS.length) return null;
  const open = chosen ?? CHECKLIST_ITEMS.find((i) => !done.has(i)) ?? null;
  const stepIndex = SETUP_STEPS.findIndex((s) => s.id === state.setupStep);

  const hide = () => {
    report(hideChecklist(engine));
    toast({
      title: "Checklist hidden",
      description: "Bring it back any time: Settings → About.",
      action: { label: "Undo", run: () => report(showChecklist(engine)) },
    });
  };

  const items: Record<ChecklistItem, { title: ReactNode; body: ReactNode; done: ReactNode }> = {
    task: {
      title: "Add a task with quick add",
      body: (
        <>
          <p>Type it the way you’d say it: dates, times and priorities are picked out for you.</p>
          <Button size="sm" onClick={() => port.openNewTask?.("Buy milk tomorrow p2")}>
            Try “Buy milk tomorrow p2”
          </Button>
        </>
      ),
      done: phone ? (
        "Tap + any time to add another."
      ) : (
        <>
          Press <Kbd>c</Kbd> on any page to add another.
        </>
      ),
    },
    calendar: {
      title: phone ? "Put a task on the calendar" : "Drag a task onto the calendar",
      body: (
        <>
          <p>
            {phone
              ? "On Calendar, tap a task in the list to give it a time."
              : "On Calendar, drag a task from the list beside it onto a time. That books a block of time to do it."}
          </p>
          <Button size="sm" onClick={() => void navigate("/calendar")}>
            Open Calendar
          </Button>
        </>
      ),
      done: "Blocks show on Today, and in Google Calendar when it’s connected.",
    },
    note: {
      title: "Open or create a note",
      body: (
        <>
          <p>
            Markdown notes that link to each other with [[Title]] and can hold tasks. They work offline, like everything here.
          </p>
          <Button
            size="sm"
            onClick={() => {
              openOrCreateNote(engine, "", null).then(
                (id) => void navigate(`/notes/${encodeURIComponent(id)}`),
                (error: unknown) => console.error("Hollyvane: couldn't create the note", error),
              );
            }}
          >
            New note
          </Button>
        </>
      ),
      done: "All your notes are under Notes.",
    },
    palette: {
      title: phone ? (
        "Search for anything"
      ) : (
        <>
          Try <KeyHint keys="Mod+K" />
        </>
      ),
      body: (
        <>
          <p>
            {phone
              ? "The magnifier at the top jumps to any page, task, note or setting."
              : "One box to jump to any page, task, note or setting, or to run a command."}
          </p>
          <Button size="sm" onClick={() => port.openPalette?.()}>
            {phone ? "Search" : "Open it"}
          </Button>
        </>
      ),
      done: phone ? "The magnifier is at the top of every page." : "It works on every page, even with a dialog open.",
    },
  };

  return (
    <section className="checklist" aria-labelledby="checklist-title">
      <div className="checklist__header">
        <LogoMark size={24} />
        <div className="checklist__heading">
          <h2 id="checklist-title" className="checklist__title">
            Getting started <Badge>{`${done.size} of 4`}</Badge>
          </h2>
          <p className="checklist__lead">A few things worth trying once. Each one ticks itself off.</p>
        </div>
        <Button variant="ghost" size="sm" onClick={hide}>
          Hide
        </Button>
      </div>
      {setupPaused(state) && (
        <p className="checklist__paused">
          Setup is paused at step {stepIndex + 1} of 3.{" "}
          <Button size="sm" variant="link" onClick={() => report(resumeSetup(engine))}>
            Continue setup
          </Button>
        </p>
      )}
      <ul className="checklist__items">
        {CHECKLIST_ITEMS.map((id) => {
          const item = items[id];
          const isDone = done.has(id);
          const isOpen = open === id;
          return (
            <li key={id} className={cx("checklist__item", isDone && "is-done")} data-item={id}>
              <button type="button" className="checklist__row" aria-expanded={isOpen} onClick={() => setChosen(id)}>
                <span className={cx("checklist__check", isDone && "is-done")} aria-hidden="true" />
                <span className="checklist__item-title">
                  {item.title}
                  {isDone && <span className="sr-only"> (done)</span>}
                </span>
              </button>
              {isOpen && <div className="checklist__body">{isDone ? <p>{item.done}</p> : item.body}</div>}
            </li>
          );
        })}
      </ul>
    </section>
  );
}
