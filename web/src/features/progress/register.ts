// What the game adds to an engine: the gains on completion toasts (with the
// coin burst and the chime). The keeper of each day's quests runs with the
// ready state instead.
import type { RecordEngine } from "../../core/data/engine";
import { setTaskActionHooks } from "../tasks";
import { coinBurst } from "./components/bursts";
import { finishChime } from "./components/chimes";
import { earned, noXpReason, xpDiff, xpSnapshot } from "./model/feedback";
import type { Ledger } from "./model/ledger";
import { adhdSettings } from "./model/settings";
import { noXpLine, xpToastText } from "./model/texts";
import { stopSession, runningSession } from "./model/sessions";

/** Adds the game's hooks (they serve every engine alike); returns their removal. */
export function register(_engine: RecordEngine): () => void {
  const removeHooks = setTaskActionHooks({
    gameMark: (e) => xpSnapshot(e),
    completionToast: (e, mark, title, description, completed) => {
      if (!mark) return null;
      const diff = xpDiff(e, mark as Ledger);
      const settings = adhdSettings(e);
      const lines = [description];
      if (earned(diff)) {
        coinBurst(settings.celebrate, diff.coins);
        if (settings.sound) finishChime();
      }
      const only = completed.length === 1 ? completed[0] : undefined;
      if (only && diff && diff.xp <= 0 && e.get("task", only.id)?.fields.done === true) {
        const reason = noXpReason(e, only);
        if (reason) lines.push(noXpLine(reason));
      }
      return xpToastText(title, diff, lines.join("\n"));
    },
    stopFocusFor: async (e, taskId) => {
      const running = runningSession(e);
      if (running && running.taskId === taskId) await stopSession(e, running.id);
    },
  });
  return removeHooks;
}
