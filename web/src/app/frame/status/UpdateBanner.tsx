// The banner that a downloaded release waits for a restart.
import { useEffect, useState } from "react";
import { RestartButton, useUpdater } from "../../../features/updates";
import { IconButton } from "../../../ui/Button";
import { Icon } from "../../../ui/Icon";
import { UPDATE_BANNER_DELAY, UPDATE_DISMISS_KEY, showUpdateBanner } from "./updateBanner";

function readDismissed(): string | null {
  try {
    return sessionStorage.getItem(UPDATE_DISMISS_KEY);
  } catch {
    return null;
  }
}

export function UpdateBanner() {
  const { phase } = useUpdater();
  const version = phase.name === "ready" || phase.name === "restarting" ? phase.release.version : null;
  const [settled, setSettled] = useState<string | null>(null);
  const [quiet, setQuiet] = useState(true);
  const [dismissed, setDismissed] = useState(readDismissed);
  const [shown, setShown] = useState<string | null>(null);

  useEffect(() => {
    if (version === null) return;
    const timer = setTimeout(() => setSettled(version), UPDATE_BANNER_DELAY);
    return () => clearTimeout(timer);
  }, [version]);

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const pressed = () => {
      setQuiet(false);
      clearTimeout(timer);
      timer = setTimeout(() => setQuiet(true), UPDATE_BANNER_DELAY);
    };
    window.addEventListener("keydown", pressed, true);
    return () => {
      window.removeEventListener("keydown", pressed, true);
      clearTimeout(timer);
    };
  }, []);

  const restarting = phase.name === "restarting";
  const visible = version !== null && showUpdateBanner({ version, restarting, settled, quiet, dismissed, shown });
  if (visible && shown !== version) setShown(version);
  if (version === null || !visible) return null;
  const dismiss = (): void => {
    try {
      sessionStorage.setItem(UPDATE_DISMISS_KEY, version);
    } catch {
      // Dismissed for this page only.
    }
    setDismissed(version);
  };
  return (
    <div className="banner banner--neutral" data-banner="update">
      <Icon name="sparkle" size={14} className="banner__icon" />
      <p className="banner__text">
        <strong>Hollyvane {version} is ready.</strong>
      </p>
      <RestartButton />
      {!restarting && <IconButton label="Dismiss" icon="close" size="sm" onClick={dismiss} />}
    </div>
  );
}
