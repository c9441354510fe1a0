// The Time tab: hours worked from calendar blocks, when the user works best
// and how long sizes really take, in the chosen project scope.
import type { RecordEngine } from "../../../core/data/engine";
import { BarChart, ChartCard } from "../../../ui/charts";
import { formatLength } from "../../../lib/dates/time";
import { gameData, gameWeekStart, type MetricsProject } from "../../progress";
import { compactLength, EFFORT_LABELS, projectTables } from "../../tasks";
import { SIZE_LETTERS } from "../model/sizes";
import { timeTab, windowText } from "../model/timeTab";
import type { ProjectSeries } from "../model/worked";
import { FitsCard } from "./FitsCard";

/** Each project in its own colour, as in the sidebar; the Inbox muted and the merged rest faint. */
function toneColor(s: ProjectSeries, i: number, colourOf: (project: string) => string | undefined): string {
  if (s.tone === "inbox") return "var(--color-muted)";
  if (s.tone === "other") return "var(--color-faint)";
  const key = colourOf(s.id);
  return key ? `var(--color-cat-${key})` : `var(--color-series-${(i % 8) + 1})`;
}

function hoursSeries(list: readonly ProjectSeries[], colourOf: (project: string) => string | undefined) {
  return list.map((s, i) => ({ id: s.id, label: s.label, values: s.values.map((m) => m / 60), color: toneColor(s, i, colourOf) }));
}

const round1 = (n: number) => Math.round(n * 10) / 10;
const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

export default function TimeTab({ engine, scope, name }: { engine: RecordEngine; scope: MetricsProject; name: string }) {
  const now = engine.now();
  const projects = projectTables(engine).liveById;
  const tab = timeTab(gameData(engine), now, scope, gameWeekStart(engine), (id) => projects.get(id)?.name ?? "Project");
  const byProject = scope === undefined;
  const colourOf = (id: string) => projects.get(id)?.colour.key;
  if (tab.empty) {
    return (
      <ChartCard
        title={scope === undefined ? "No time spent yet" : `No time on ${name} yet`}
        empty
        emptyTitle={scope === undefined ? "No time spent yet" : `No time on ${name} yet`}
        emptyHint="Time comes from work blocks: drag a task onto the Calendar, or use Add block in a ticket’s Time section (“Worked earlier” for work already done). A block counts once its time has come; a routine’s slot counts once it’s done."
      />
    );
  }
  const { sizes } = tab;
  const { open } = tab;
  const sized = SIZE_LETTERS.filter((s) => sizes.bySize[s].count > 0);
  return (
    <div className="metrics-grid">
      <ChartCard
        title="Hours per day"
        value={`${round1(tab.dailyTotal / 60)} h`}
        subtitle={`last 30 days${byProject ? " · by project" : ""}`}
        footer={`Calendar time: work blocks as far as they’ve run, and done routines’ slots. A minute two tasks share counts once${byProject ? " (where projects overlap, its bars share it)" : ""}. The focus timer and Just 5 minutes are aids and don’t add time.`}
      >
        <BarChart x={tab.days} xType="day" series={hoursSeries(tab.daily, colourOf)} stacked format="hours" label="Hours worked per day, last 30 days, by project" legend={byProject} />
      </ChartCard>
      <ChartCard title="Hours worked per week" subtitle="last 12 weeks">
        <BarChart x={tab.weeks} xType="week" series={hoursSeries(tab.weekly, colourOf)} stacked format="hours" label="Hours worked per week, last 12 weeks, by project" legend={byProject} />
      </ChartCard>
      <ChartCard
        title="When you focus best"
        value={tab.best === null ? "—" : windowText(tab.best)}
        subtitle={
          tab.best === null
            ? undefined
            : `you focus best ${windowText(tab.best)} · ${round1(tab.perActiveDay)} h per active day (${tab.activeDays} in the last 30 days)`
        }
      >
        <BarChart
          x={tab.hours.map((_, h) => String(h))}
          xType="category"
          series={[{ id: "hours", label: "Hours worked", values: tab.hours.map((m) => m / 60) }]}
          format="hours"
          label="Hours worked by hour of the day, last 90 days"
        />
      </ChartCard>
      <ChartCard
        title="How long sizes really take"
        value={sizes.samples > 0 ? `${Math.round(sizes.minutesPerPoint)} min per point` : undefined}
        subtitle={sizes.samples > 0 ? `median time of ${sizes.samples} finished ${sizes.samples === 1 ? "ticket" : "tickets"} with time spent` : undefined}
        empty={sizes.samples === 0}
        emptyTitle="Nothing to learn from yet"
        emptyHint="Finish a sized ticket you spent work blocks on, and this shows how long S, M, L and XL really take you."
        footer={sized
          .map((s) => `${EFFORT_LABELS[s]}: ${formatLength(sizes.bySize[s].median ?? 0)} (median of ${plural(sizes.bySize[s].count, "ticket", "tickets")})`)
          .join(" · ")}
      >
        <BarChart
          x={SIZE_LETTERS.map((s) => EFFORT_LABELS[s])}
          xType="category"
          series={[{ id: "median", label: "Median time", values: SIZE_LETTERS.map((s) => (sizes.bySize[s].median === null ? null : sizes.bySize[s].median! / 60)) }]}
          format="hours"
          label="Median minutes per size"
        />
      </ChartCard>
      <FitsCard sizes={sizes} perDay={tab.perActiveDay} />
      {open.count > 0 && (
        <ChartCard
          title="Open-ended work"
          value={compactLength(open.minutes)}
          subtitle={`calendar time · ${open.count} open-ended ${open.count === 1 ? "task" : "tasks"} · 0 points, so time is the measure`}
          footer={`${open.count > 8 ? `The 8 with the most time, of ${open.count}. ` : ""}Per-task times can overlap; totals count each minute once.`}
          height={120}
        >
          <ul className="metrics-list">
            {open.top.map((r) => (
              <li key={r.taskId}>
                <span className={r.done ? "metrics-list__done" : undefined}>{r.title}</span>
                <span>
                  {plural(r.blocks, "block", "blocks")} · {r.minutes < 1 ? "–" : compactLength(r.minutes)}
                </span>
              </li>
            ))}
          </ul>
        </ChartCard>
      )}
    </div>
  );
}
