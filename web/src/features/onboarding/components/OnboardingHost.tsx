// Mounted once by the frame: decides about the setup after the first full
// sync, shows the setup dialog (never on /capture), ticks the palette item
// when the palette opens, and closes a checklist completed on this page.
import { useEffect, useRef } from "react";
import { useEngine } from "../../../bindings/engineContext";
import { toast, useRootFlag } from "../../../ui";
import {
  CHECKLIST_ITEMS,
  checklistVisible,
  hideChecklist,
  itemsDone,
  markDone,
  onboardingState,
  setupOpen,
} from "../model/onboarding";
import { watchSetupDecision } from "../model/setupWatch";
import { onboardingPort, type OnboardingFramePort } from "./framePort";
import { SetupDialog } from "./SetupDialog";

export interface OnboardingHostProps extends OnboardingFramePort {
  pathname: string;
  paletteOpen: boolean;
}

function report(write: Promise<void>): void {
  write.catch((error: unknown) => console.error("Hollyvane: couldn't save the onboarding", error));
}

function WelcomeFlag() {
  useRootFlag("data-welcome");
  return null;
}

export function OnboardingHost({ pathname, paletteOpen, openPalette, openNewTask, openImport, switchAdhd, welcomeAdhd }: OnboardingHostProps) {
  const engine = useEngine();
  const state = onboardingState(engine);
  const visible = checklistVisible(state);
  // Asked only while the checklist shows: this renders on every records change.
  const complete = visible && itemsDone(engine, state).size === CHECKLIST_ITEMS.length;
  const seenIncomplete = useRef(false);

  useEffect(() => watchSetupDecision(engine), [engine]);

  useEffect(() => {
    onboardingPort.set({
      openPalette,
      openNewTask,
      ...(openImport ? { openImport } : {}),
      ...(switchAdhd ? { switchAdhd } : {}),
      ...(welcomeAdhd ? { welcomeAdhd } : {}),
    });
    return () => onboardingPort.set({});
  }, [openPalette, openNewTask, openImport, switchAdhd, welcomeAdhd]);

  const paletteDone = state.did.has("palette");
  useEffect(() => {
    if (paletteOpen && state.started && !state.dismissed && !paletteDone) report(markDone(engine, "palette"));
  }, [paletteOpen, state.started, state.dismissed, paletteDone, engine]);

  // Only a checklist seen unfinished on this page earns the toast.
  useEffect(() => {
    if (!visible) return;
    if (!complete) {
      seenIncomplete.current = true;
      return;
    }
    report(hideChecklist(engine));
    if (seenIncomplete.current) {
      toast({
        title: "That’s the basics",
        description: "Nicely done. The checklist is in Settings → About if you want it back.",
        tone: "success",
      });
    }
  }, [visible, complete, engine]);

  if (!setupOpen(state) || pathname === "/capture") return null;
  return (
    <>
      <WelcomeFlag />
      <SetupDialog state={state} />
    </>
  );
}
