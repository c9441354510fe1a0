// The game's level-up and boss dialogs, over every page while ADHD mode is on.
import { useLocation } from "react-router";
import { useEngine } from "../../../bindings/engineContext";
import { adhdSection, GameOverlay } from "../../../features/progress";
import { OverlayBoundary } from "./OverlayBoundary";

export function GameOverlayHost() {
  const engine = useEngine();
  const { pathname } = useLocation();
  const { enabled, epoch } = adhdSection.get(engine);
  return (
    <OverlayBoundary resetKey={pathname}>
      <GameOverlay enabled={enabled} epoch={epoch} />
    </OverlayBoundary>
  );
}
