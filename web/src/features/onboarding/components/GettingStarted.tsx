// The Getting started row of the About settings: where the checklist is,
// a way to bring it back, and the setup to run again.
import { Link, useNavigate } from "react-router";
import { useEngineRecords } from "../../../bindings/engineContext";
import { Button } from "../../../ui";
import { CHECKLIST_ITEMS, checklistVisible, itemsDone, onboardingState, restartSetup, showChecklist } from "../model/onboarding";

function report(write: Promise<unknown>): void {
  write.catch((error: unknown) => console.error("Hollyvane: couldn't save the checklist", error));
}

export function GettingStarted() {
  const engine = useEngineRecords();
  const navigate = useNavigate();
  const state = onboardingState(engine);
  const allDone = itemsDone(engine, state).size === CHECKLIST_ITEMS.length;
  return (
    <div className="settings-stack">
      {allDone ? (
        <p className="settings-note">Everything on the checklist is done.</p>
      ) : checklistVisible(state) ? (
        <p className="settings-note">
          The checklist is on <Link to="/today">Today</Link> and Home.
        </p>
      ) : (
        <div>
          <Button
            size="sm"
            onClick={() => {
              report(showChecklist(engine));
              void navigate("/today");
            }}
          >
            Show the checklist
          </Button>
        </div>
      )}
      <div>
        <Button size="sm" variant="ghost" onClick={() => report(restartSetup(engine))}>
          Run the setup again
        </Button>
      </div>
    </div>
  );
}
