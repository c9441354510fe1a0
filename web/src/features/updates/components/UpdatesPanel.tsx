// The updates row of the settings' About section (desktop only).
import { Button, Icon } from "../../../ui";
import { problemText, statusLine } from "../model/status";
import { updatesApply } from "../model/transitions";
import { getUpdater, useUpdater } from "../updater";
import { RestartButton } from "./RestartButton";
import "./UpdatesPanel.css";

export function UpdatesPanel() {
  const state = useUpdater();
  const { phase, problem } = state;
  const line = statusLine(state);
  const release = "release" in phase ? phase.release : null;
  return (
    <div className="updates-panel">
      <p className={`updates-panel__status updates-panel__status--${line.tone}`} aria-live="polite">
        <Icon name={line.icon} size={14} />
        <span>{line.text}</span>
      </p>
      {problem && phase.name !== "idle" && (
        <p className="updates-panel__last">Last time: {problemText(problem)}</p>
      )}
      {release && release.notes && (
        <div className="updates-panel__notes">
          <p className="updates-panel__notes-title">What’s new in {release.version}</p>
          <p className="updates-panel__notes-text">{release.notes}</p>
        </div>
      )}
      {(phase.name === "ready" || phase.name === "restarting") && <RestartButton />}
      {updatesApply(state.ctx) && (phase.name === "idle" || phase.name === "checking") && (
        <Button size="sm" variant="ghost" busy={phase.name === "checking"} onClick={() => void getUpdater()?.check()}>
          {phase.name === "checking" ? "Checking…" : "Check for updates"}
        </Button>
      )}
    </div>
  );
}
