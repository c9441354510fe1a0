// The command palette as the frame mounts it: what the palette may do outside
// the records (theme, dialogs, sync, feedback) is handed in from here, and
// what the features give it.
import { useMemo } from "react";
import { useEngine } from "../../../bindings/engineContext";
import { isOwnerInBrowser, useFrameEnv } from "../../../bindings/env";
import { useSettings } from "../../../bindings/settings";
import { showToast } from "../../../core/data/undo";
import { syncState } from "../../../core/sync/state";
import { openWhatNext } from "../../../features/focus";
import { useNavigate } from "react-router";
import { newNoteAnywhere, openNewFromTemplate } from "../../../features/notes";
import { CommandPalette, type AppearanceState, type PalettePageName, type PalettePorts } from "../../../features/palette";
import { closePalette, openNewTask, openSheet, useOverlays } from "../../overlays/overlays";
import { ticketId } from "../../overlays/ticket";
import { general, useColors } from "../../theme";
import { openFeedback } from "../feedback";
import { useSyncSources } from "../status/sources";
import { OverlayBoundary } from "./OverlayBoundary";
import { PALETTE_PROVIDERS } from "./paletteProviders";

export function PaletteHost({ adhd, desktop }: { adhd: boolean; desktop: boolean }) {
  const { palette } = useOverlays();
  if (!palette) return null;
  return (
    <OverlayBoundary onFailure={closePalette}>
      <OpenPalette adhd={adhd} desktop={desktop} page={palette.page} subject={palette.taskId} />
    </OverlayBoundary>
  );
}

function OpenPalette({ adhd, desktop, page, subject }: { adhd: boolean; desktop: boolean; page: PalettePageName; subject: string | null }) {
  const engine = useEngine();
  const { me } = useFrameEnv();
  const sources = useSyncSources();
  const navigate = useNavigate();
  const [look, setLook] = useSettings(general);
  const { dark } = useColors();
  const appearance: AppearanceState = useMemo(
    () => ({ dark, palette: look.palette, reduceGlare: look.reduceGlare, cvd: look.cvd, set: (values) => setLook(values) }),
    [dark, look.palette, look.reduceGlare, look.cvd, setLook],
  );
  const ports: PalettePorts = {
    adhd,
    ownerOnWeb: isOwnerInBrowser(me),
    desktop,
    deviceKind: me?.device?.kind ?? null,
    sheetTaskId: ticketId(),
    appearance,
    newTask: (text) => openNewTask(text),
    newNote: () => void newNoteAnywhere(engine, navigate),
    newNoteFromTemplate: () => openNewFromTemplate(),
    openSheet,
    sendFeedback: openFeedback,
    syncNow: () => {
      // The engine knows whether it reaches the service; the browser's flag can say online behind a dead network.
      const offline = syncState(engine).status === "offline";
      engine.requestSync();
      sources.kickUploads();
      if (offline) showToast({ title: "Offline", description: "Changes sync when you’re back online." });
    },
    whatNext: openWhatNext,
  };
  return <CommandPalette page={page} subject={subject} ports={ports} providers={PALETTE_PROVIDERS} onClose={closePalette} />;
}
