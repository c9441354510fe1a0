// The weekly boss in the quests widget: its HP, and picking, changing or
// clearing it, each through an undo toast.
import { useState } from "react";
import type { RecordEngine } from "../../../../core/data/engine";
import { runUndoable } from "../../../../core/data/undo";
import { Button } from "../../../../ui/Button";
import { ProgressBar } from "../../../../ui/charts";
import { bossCandidates, plural, setBoss, useGameData, weekStartDate, type Ledger } from "../../../progress";
import { titleOf, type Task } from "../../../tasks";

function choose(engine: RecordEngine, task: Task | null, week: string): void {
  runUndoable(engine, task ? "Boss picked" : "Boss cleared", (view) => setBoss(view, task, week)).catch((error: unknown) =>
    console.error("Hollyvane: couldn't set the boss", error),
  );
}

export function BossSection({ engine, ledger }: { engine: RecordEngine; ledger: Ledger }) {
  const data = useGameData();
  const [changing, setChanging] = useState(false);
  const boss = ledger.boss;
  const week = boss?.week ?? weekStartDate(ledger.today.date, ledger.weekStart);

  if (!boss || changing) {
    const candidates = bossCandidates(data).filter((c) => c.task.id !== boss?.task.id);
    return (
      <div className="home-boss" aria-label="Pick a boss" role="group">
        <div className="home-game__level">Pick a boss</div>
        {candidates.length === 0 ? (
          <p className="home-widget__muted">No open L or XL tasks. Size a big task L or XL to make it this week’s boss.</p>
        ) : (
          <ul className="home-boss__list">
            {candidates.map(({ task, subtasks }) => (
              <li key={task.id}>
                <button
                  type="button"
                  className="home-boss__pick"
                  onClick={() => {
                    setChanging(false);
                    choose(engine, task, week);
                  }}
                >
                  <span className="home-boss__title">{titleOf(task)}</span>
                  <span className="home-widget__muted">
                    {task.effort === "xl" ? "XL" : "L"}
                    {subtasks > 0 ? ` · ${plural(subtasks, "subtask")}` : ""}
                  </span>
                </button>
              </li>
            ))}
          </ul>
        )}
        {changing && (
          <Button size="sm" variant="ghost" onClick={() => setChanging(false)}>
            Cancel
          </Button>
        )}
      </div>
    );
  }

  const left = boss.hp.total - boss.hp.done;
  return (
    <div className="home-boss">
      <div className="home-game__level">Boss: {titleOf(boss.task)}</div>
      {boss.hp.total > 0 && !boss.beaten && <ProgressBar value={left} max={boss.hp.total} label="Boss HP" thin />}
      <div className="home-widget__muted">
        {boss.beaten ? "Defeated! +50 🪙" : boss.hp.total === 0 ? "No subtasks — finish it to win" : `${left} of ${boss.hp.total} HP left · ${plural(boss.hp.done, "hit")}`}
      </div>
      {!boss.task.done && (
        <div className="home-game__row">
          <Button size="sm" variant="secondary" onClick={() => setChanging(true)}>
            Change boss…
          </Button>
          <Button size="sm" variant="ghost" onClick={() => choose(engine, null, week)}>
            Clear boss
          </Button>
        </div>
      )}
    </div>
  );
}
