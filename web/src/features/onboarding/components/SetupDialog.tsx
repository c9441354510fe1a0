// The setup a new account walks through: Google, a first project, ADHD
// mode. "Finish later" and closing pause it; the last step finishes it,
// welcomes to ADHD mode when it was turned on, and goes to Today.
import { useEffect, useRef, useState, type ReactNode } from "react";
import { useNavigate } from "react-router";
import { useEngine } from "../../../bindings/engineContext";
import { useFrameEnv, useOnline } from "../../../bindings/env";
import { apiConfig } from "../../../core/api/config";
import { SETTING_TYPE } from "../../../core/data/settings";
import { syncState } from "../../../core/sync/state";
import { Button, Dialog, Icon, Input, LogoMark, Switch, cx, toast, type IconName } from "../../../ui";
import { useStore } from "../../../lib/store";
import { nextProjectColour } from "../../../lib/theme/projectColours";
import type { ProjectColourKey } from "../../../lib/theme/palettes";
import { useCalendars } from "../../calendar";
import { CalendarPicker, createProject, liveProjects, PriorityPicker, ProjectColourPicker, taskSettings } from "../../tasks";
import { onboardingPort } from "./framePort";
import { SetupCalendars } from "./SetupCalendars";
import { finishSetup, goToStep, pauseSetup, resumeSetup, SETUP_STEPS, type OnboardingState, type SetupStep } from "../model/onboarding";
import "./onboarding.css";

const ADHD_ID = "adhd";

/** Engines on which this setup turned ADHD mode on for the first time, kept across a pause. */
const adhdFirstHere = new WeakSet<object>();

function report(write: Promise<void>): void {
  write.catch((error: unknown) => console.error("Hollyvane: couldn't save the setup", error));
}

/** Pauses the setup and says how to pick it up. */
export function pauseWithToast(engine: ReturnType<typeof useEngine>): void {
  report(pauseSetup(engine));
  toast({
    title: "Setup paused",
    description: "Pick it up from Getting started on Today, whenever suits you.",
    action: { label: "Resume", run: () => report(resumeSetup(engine)) },
  });
}

interface StepView {
  body: ReactNode;
  skip?: { label: string };
  primary?: { label: string; run: () => void; disabled?: boolean; busy?: boolean; icon?: IconName };
}

export function SetupDialog({ state }: { state: OnboardingState }) {
  const engine = useEngine();
  const navigate = useNavigate();
  const step = state.setupStep ?? "google";
  const index = SETUP_STEPS.findIndex((s) => s.id === step);
  const heading = useRef<HTMLHeadingElement | null>(null);

  useEffect(() => {
    const active = document.activeElement;
    if (active instanceof HTMLInputElement || active instanceof HTMLTextAreaElement) return;
    heading.current?.focus();
  }, [step]);

  const next = () => {
    const following = SETUP_STEPS[index + 1];
    if (following) report(goToStep(engine, following.id));
    else {
      report(finishSetup(engine));
      if (engine.get(SETTING_TYPE, ADHD_ID)?.fields.enabled === true) onboardingPort.get().welcomeAdhd?.(adhdFirstHere.has(engine));
      adhdFirstHere.delete(engine);
      void navigate("/today");
    }
  };
  const back = () => {
    const before = SETUP_STEPS[index - 1];
    if (before) report(goToStep(engine, before.id));
  };

  const view = useStepView(step, next);

  return (
    <Dialog label="Set up Hollyvane" size="md" sheet="screen" className="setup" onClose={() => pauseWithToast(engine)}>
      <div className="setup__header">
        <LogoMark size={28} />
        <ol className="setup__pills" aria-label="Steps">
          {SETUP_STEPS.map((s, i) => (
            <li
              key={s.id}
              className={cx("setup__pill", i < index && "is-done", i === index && "is-current")}
              aria-current={i === index ? "step" : undefined}
            >
              <span className="sr-only">{s.title}</span>
            </li>
          ))}
        </ol>
        <Button variant="ghost" size="sm" onClick={() => pauseWithToast(engine)}>
          Finish later
        </Button>
      </div>
      <div className="setup__body">
        <p className="setup__count">Step {index + 1} of 3</p>
        <h2 className="setup__title" tabIndex={-1} ref={heading}>
          {SETUP_STEPS[index]!.title}
        </h2>
        {view.body}
      </div>
      <div className="setup__footer">
        <span>
          {index > 0 && (
            <Button variant="ghost" onClick={back}>
              Back
            </Button>
          )}
        </span>
        <span className="setup__footer-end">
          {view.skip && (
            <Button variant={view.primary ? "ghost" : "secondary"} onClick={next}>
              {view.skip.label}
            </Button>
          )}
          {view.primary && (
            <Button
              variant="primary"
              onClick={view.primary.run}
              disabled={view.primary.disabled}
              busy={view.primary.busy}
              icon={view.primary.icon}
            >
              {view.primary.label}
            </Button>
          )}
        </span>
      </div>
    </Dialog>
  );
}

function useStepView(step: SetupStep, next: () => void): StepView {
  const google = useGoogleStep(next);
  const project = useProjectStep(next);
  const adhd = useAdhdStep(next);
  return step === "google" ? google : step === "project" ? project : adhd;
}

/** The Google start address answers with a redirect when the service is ready for it. */
export async function probeGoogle(url: string, fetcher: typeof fetch = (...a) => fetch(...a)): Promise<"ready" | "unset" | "failed"> {
  try {
    const reply = await fetcher(url, { redirect: "manual", credentials: "include" });
    if (reply.type === "opaqueredirect" || (reply.status >= 300 && reply.status < 400)) return "ready";
    if (reply.status === 503) return "unset";
    return "failed";
  } catch {
    return "failed";
  }
}

function useGoogleStep(next: () => void): StepView {
  const { me, desktop } = useFrameEnv();
  const engine = useEngine();
  const online = useOnline();
  const [probe, setProbe] = useState<"idle" | "busy" | "unset" | "failed">("idle");
  const g = me?.google;
  if (g?.connected) {
    return {
      body: (
        <>
          <p>Connected{g.email ? ` as ${g.email}` : ""}. Timed tasks and blocks go to your calendar.</p>
          <SetupCalendars />
        </>
      ),
      primary: { label: "Next", run: next },
    };
  }
  const status = syncState(engine).status;
  const offline = !me || !online || status === "offline" || status === "unauthorized" || status === "quarantined";
  let situation: ReactNode;
  let primary: StepView["primary"];
  if (offline) {
    situation = <p>You’re offline, so Google can’t be connected right now. Skip this for now: it’s in Settings → Account when you’re back.</p>;
  } else if (desktop) {
    situation = <p>Connect from Hollyvane on the web (Settings → Account → Google), and it works here too. Skip this for now.</p>;
  } else if (probe === "unset") {
    situation = (
      <p>
        Google isn’t set up on this Hollyvane server yet, so there’s nothing to connect. Skip this for now; everything else works
        without it.
      </p>
    );
  } else {
    const start = `${apiConfig.base}/auth/google/start`;
    situation = (
      <>
        <p className="setup__muted">You’ll come straight back here afterwards.</p>
        {probe === "failed" && (
          <p className="setup__error" role="alert">
            Couldn’t reach Google just now. Try again, or skip and connect later in Settings → Account.
          </p>
        )}
      </>
    );
    primary = {
      label: "Connect Google",
      icon: "calendar",
      busy: probe === "busy",
      run: () => {
        setProbe("busy");
        void probeGoogle(start).then((result) => {
          if (result === "ready") window.location.assign(start);
          else setProbe(result);
        });
      },
    };
  }
  return {
    body: (
      <>
        <p>See your Google Calendar beside your tasks, and keep attachments and note copies safe in your Drive.</p>
        {situation}
      </>
    ),
    skip: { label: "Skip for now" },
    ...(primary ? { primary } : {}),
  };
}

function useProjectStep(next: () => void): StepView {
  const engine = useEngine();
  const [name, setName] = useState("");
  const [busy, setBusy] = useState(false);
  const [made, setMade] = useState(false);
  const [picked, setPicked] = useState<ProjectColourKey | null>(null);
  const [priority, setPriority] = useState<number | null>(null);
  const [calendar, setCalendar] = useState<string | null>(null);
  const calendars = useCalendars();
  const { openImport } = useStore(onboardingPort);
  const projects = liveProjects(engine);
  const colour = picked ?? nextProjectColour(projects.map((p) => p.colour.key)).key;
  const create = () => {
    const trimmed = name.trim();
    if (!trimmed || busy) return;
    setBusy(true);
    createProject(engine, trimmed, colour, { calendarId: calendar, defaultPriority: priority }).then(
      () => {
        setBusy(false);
        setMade(true);
        setName("");
        next();
      },
      (error: unknown) => {
        setBusy(false);
        toast({ title: "Couldn’t create the project", description: String(error), tone: "danger" });
      },
    );
  };
  if (projects.length > 0 && !busy && !made) {
    const lead = projects.length === 1 ? `“${projects[0]!.name}” is ready.` : `You have ${projects.length} projects.`;
    return { body: <p>{lead} Add more any time under Projects.</p>, primary: { label: "Next", run: next } };
  }
  return {
    body: (
      <>
        <p>A project gathers related tasks: Work, Home, a class. Skip it and tasks simply go to your Inbox.</p>
        <p className="setup__import">
          Coming from Todoist, TickTick, Notion or another app?{" "}
          <Button
            variant="link"
            onClick={() => {
              report(pauseSetup(engine));
              openImport?.();
            }}
          >
            Import your tasks and notes
          </Button>
        </p>
        <label className="setup__label" htmlFor="setup-project-name">
          Name
        </label>
        <Input
          id="setup-project-name"
          value={name}
          placeholder="Work, Home, Thesis…"
          autoFocus={window.matchMedia?.("(min-width: 768px)").matches ?? false}
          onChange={(e) => setName(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === "Enter") {
              e.preventDefault();
              create();
            }
          }}
        />
        <p className="setup__label">Colour</p>
        <ProjectColourPicker value={colour} onChange={setPicked} others={projects} label="Colour" />
        {calendars.length > 0 && (
          <>
            <p className="setup__label">Calendar for its tasks (optional)</p>
            <CalendarPicker value={calendar} onChange={setCalendar} label="Calendar for its tasks (optional)" />
          </>
        )}
        <p className="setup__label">Default priority (optional)</p>
        <PriorityPicker value={priority} onChange={setPriority} settingsDefault={taskSettings(engine).defaultPriority} />
      </>
    ),
    skip: { label: "Skip, use the Inbox" },
    primary: { label: "Create project", run: create, disabled: name.trim() === "", busy },
  };
}

function useAdhdStep(next: () => void): StepView {
  const engine = useEngine();
  const { switchAdhd } = useStore(onboardingPort);
  const on = engine.get(SETTING_TYPE, ADHD_ID)?.fields.enabled === true;
  return {
    body: (
      <>
        <p>Some days, starting is the hard part. ADHD mode adds a little help, made for brains that like a nudge:</p>
        <ul className="setup__points">
          <li>
            <Icon name="trophy" size={16} /> XP and coins for finishing things, to spend on rewards you choose.
          </li>
          <li>
            <Icon name="target" size={16} /> Focus tools: a calm timer, “Just 5 minutes” and “What next?”.
          </li>
          <li>
            <Icon name="flag" size={16} /> Small daily quests. Missing a day costs nothing.
          </li>
        </ul>
        <div className="setup__switch">
          <Switch
            checked={on}
            onChange={(enabled) => {
              // Known before the switch writes: Done may come before it settles.
              if (enabled && typeof engine.get(SETTING_TYPE, ADHD_ID)?.fields.epoch !== "number") adhdFirstHere.add(engine);
              report(switchAdhd ? switchAdhd(enabled) : engine.set(SETTING_TYPE, ADHD_ID, { enabled }));
            }}
            label={on ? "ADHD mode is on" : "Turn on ADHD mode"}
          />
          <p className="setup__muted">Optional. Turn it off any time in Settings → ADHD mode; your progress is kept.</p>
        </div>
      </>
    ),
    primary: { label: "Done", run: next },
  };
}
