// The update screen's self-update: check, download and restart in one press
// (forced: the service refuses this version anyway).
import { useState } from "react";
import { Button } from "../../../ui";
import { downloadingText, problemText } from "../model/status";
import { getUpdater, useUpdater } from "../updater";
import { RestartButton } from "./RestartButton";
import "./UpdateNowButton.css";

export function UpdateNowButton() {
  const { phase, problem } = useUpdater();
  const [nothingNewer, setNothingNewer] = useState(false);

  if (phase.name === "ready" || phase.name === "restarting") {
    return (
      <div className="update-now">
        <p className="update-now__ready">Hollyvane {phase.release.version} is ready.</p>
        <RestartButton force size="lg" className="update-now__button" />
      </div>
    );
  }
  const label =
    phase.name === "checking"
      ? "Checking…"
      : phase.name === "downloading"
        ? downloadingText(phase.release.version, phase.received, phase.total)
        : "Update now";
  const press = async (): Promise<void> => {
    setNothingNewer(false);
    const answer = await getUpdater()?.updateNow();
    if (answer === null && getUpdater()?.get().problem === null) setNothingNewer(true);
  };
  const note =
    phase.name === "idle" && problem
      ? problemText(problem)
      : nothingNewer
        ? "No newer version is on the update server yet. Try again later."
        : null;
  return (
    <div className="update-now">
      <Button
        size="lg"
        variant="primary"
        className="update-now__button"
        busy={phase.name === "checking" || phase.name === "downloading"}
        onClick={() => void press()}
      >
        {label}
      </Button>
      {note && <p className="update-now__note">{note}</p>}
    </div>
  );
}
