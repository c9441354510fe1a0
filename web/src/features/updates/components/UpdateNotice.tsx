// The pairing screen's word that a downloaded release waits for a restart.
import { useUpdater } from "../updater";
import { RestartButton } from "./RestartButton";
import "./UpdateNotice.css";

export function UpdateNotice() {
  const { phase } = useUpdater();
  if (phase.name !== "ready" && phase.name !== "restarting") return null;
  return (
    <div className="update-notice" role="status">
      <span>Hollyvane {phase.release.version} is ready.</span>
      <RestartButton />
    </div>
  );
}
