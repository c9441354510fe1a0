// Restarts into the downloaded release after flushing pending changes; when
// some could not reach the server, asks first.
import { useState } from "react";
import { Button, ConfirmDialog, type ButtonSize, type ButtonVariant } from "../../../ui";
import { unsyncedText } from "../model/status";
import { getUpdater, useUpdater } from "../updater";

export interface RestartButtonProps {
  label?: string;
  force?: boolean;
  size?: ButtonSize;
  variant?: ButtonVariant;
  className?: string;
}

export function RestartButton({ label = "Restart to update", force = false, size = "sm", variant = "primary", className }: RestartButtonProps) {
  const state = useUpdater();
  const [unsynced, setUnsynced] = useState<number | null>(null);
  const restarting = state.phase.name === "restarting";

  const restart = async (forced: boolean): Promise<void> => {
    const answer = await getUpdater()?.restart(forced);
    if (answer && "unsynced" in answer) setUnsynced(answer.unsynced);
  };

  return (
    <>
      <Button size={size} variant={variant} className={className} busy={restarting} onClick={() => void restart(force)}>
        {restarting ? "Saving and restarting…" : label}
      </Button>
      {unsynced !== null && (
        <ConfirmDialog
          title="Restart now?"
          description={unsyncedText(unsynced)}
          confirmLabel="Restart anyway"
          onCancel={() => setUnsynced(null)}
          onConfirm={() => {
            setUnsynced(null);
            void restart(true);
          }}
        />
      )}
    </>
  );
}
