// The overlays every page has: the global shortcuts with the palette, the
// shortcut sheet and the new-task dialog; in-app links on the desktop; the
// project dialogs; and the feedback dialog, loaded on first use.
import { lazy, Suspense } from "react";
import { GlobalShortcuts } from "../../shortcuts/GlobalShortcuts";
import { useAdhdEnabled } from "../adhd";
import { useFeedback } from "../feedback";
import { InAppLinks } from "../InAppLinks";
import { closeProjectDialog, renderProjectDialog, useProjectDialogRequest } from "../projectDialogs";
import { NewTaskPlaceholder } from "./NewTaskPlaceholder";
import { PalettePlaceholder } from "./PalettePlaceholder";

const Feedback = lazy(() => import("./FeedbackPlaceholder"));

function ProjectDialogHost() {
  const request = useProjectDialogRequest();
  return request ? renderProjectDialog(request, closeProjectDialog) : null;
}

export function FrameOverlays({ desktop }: { desktop: boolean }) {
  const adhd = useAdhdEnabled();
  const feedback = useFeedback();
  return (
    <>
      <GlobalShortcuts adhd={adhd} />
      <PalettePlaceholder />
      <NewTaskPlaceholder />
      {desktop && <InAppLinks />}
      <ProjectDialogHost />
      {feedback.requested && (
        <Suspense fallback={null}>
          <Feedback open={feedback.open} />
        </Suspense>
      )}
    </>
  );
}
