// The ready application: the providers through which pages reach the
// engine, the signed-in user and the note bodies, then the router.
import { BrowserRouter } from "react-router";
import { MeContext } from "../boot/identity";
import type { ReadyState } from "../boot/states";
import { EngineContext } from "../data/engineContext";
import { MoveDialog } from "../moved/MoveDialog";
import { Toaster } from "../ui";
import { ReadyView } from "./ReadyView";

export interface ReadyAppProps {
  ready: ReadyState;
  /** A browser's moved service, while one is known. */
  moveAddress: string | null;
}

export function ReadyApp({ ready, moveAddress }: ReadyAppProps) {
  return (
    <EngineContext.Provider value={ready.engine}>
      <MeContext.Provider value={ready.me}>
        <BrowserRouter>
          <ReadyView ready={ready} />
          <Toaster />
          {moveAddress && (
            <MoveDialog address={moveAddress} engine={ready.engine} bodies={ready.bodies} attachments={ready.attachments} />
          )}
        </BrowserRouter>
      </MeContext.Provider>
    </EngineContext.Provider>
  );
}
