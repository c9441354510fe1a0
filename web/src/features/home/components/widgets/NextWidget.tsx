// "What next?" on Home: the top few suggestions of the focus timer's
// ranking, each with why it fits and a five-minute start.
import { useEngineRecords } from "../../../../bindings/engineContext";
import { Button } from "../../../../ui/Button";
import { justFiveMinutes, openWhatNext, whatNextSuggestions } from "../../../focus";
import { openTask, titleOf } from "../../../tasks";
import { WidgetShell, type WidgetContext } from "../WidgetShell";
import "./widgets.css";

/** Rows the compact list shows; the full dialog pages through the rest. */
export const NEXT_ROWS = 5;

export function NextWidget({ ctx }: { ctx: WidgetContext }) {
  const engine = useEngineRecords();
  const suggestions = whatNextSuggestions(engine).slice(0, NEXT_ROWS);
  return (
    <WidgetShell ctx={ctx} title="What next?" settings={null} menu={[{ label: "What next?", icon: "sparkle", onSelect: openWhatNext }]}>
      {suggestions.length === 0 ? (
        <div className="home-widget__empty">
          <span className="home-widget__empty-title">Nothing open right now. Enjoy the quiet.</span>
        </div>
      ) : (
        <ul className="home-tasks" aria-label="Suggestions">
          {suggestions.map(({ task, where, reasons }) => (
            <li key={task.id} className="home-tasks__row" data-next-task={task.id}>
              <div className="home-tasks__main">
                <button type="button" className="home-tasks__title" dir="auto" onClick={() => openTask(task.id)}>
                  {titleOf(task)}
                </button>
                <div className="home-tasks__meta">{[where, ...reasons].join(" · ")}</div>
              </div>
              <Button
                size="sm"
                variant="ghost"
                icon="sparkle"
                onClick={() => {
                  justFiveMinutes(engine, task.id).catch((error: unknown) => console.error("Hollyvane: couldn't start the timer", error));
                }}
              >
                Start 5 min
              </Button>
            </li>
          ))}
        </ul>
      )}
    </WidgetShell>
  );
}
