// The overview's charts: growth, activity and storage over the weeks.
import { BarChart, ChartCard, LineChart } from "../../../../../ui/charts";
import { formatSize, weekLabel } from "../../../model/display";
import type { Overview } from "../../../model/overviewReplies";

const sizeFormat = (v: number) => formatSize(v);

export function Charts({ o }: { o: Overview | undefined }) {
  const weeks = o?.signups_by_week ?? [];
  const days = o?.storage.by_day ?? [];
  return (
    <>
      <div className="admin-grid-2">
        <ChartCard
          title="Sign-ups per week"
          subtitle={o ? `Last ${weeks.length} weeks` : undefined}
          loading={!o}
          empty={!!o && weeks.length === 0}
          emptyIcon="users"
          height={180}
        >
          <BarChart
            label="Sign-ups per week"
            x={weeks.map((w) => weekLabel(w.week))}
            xType="week"
            series={[{ id: "signups", label: "Sign-ups", values: weeks.map((w) => w.count) }]}
            height={180}
          />
        </ChartCard>
        <ChartCard title="Active users" subtitle="Signed-in use in the last day, week and month" loading={!o} height={180}>
          {o && (
            <BarChart
              label="Active users"
              x={["Today", "7 days", "30 days"]}
              xType="category"
              series={[{ id: "active", label: "Active users", values: [o.users.active_1d, o.users.active_7d, o.users.active_30d] }]}
              height={180}
            />
          )}
        </ChartCard>
      </div>
      <ChartCard
        title="Storage over time"
        subtitle="Databases and attachment files, all users"
        loading={!o}
        empty={!!o && days.length === 0}
        emptyIcon="size"
        height={200}
      >
        <LineChart
          label="Storage over time"
          x={days.map((d) => d.day)}
          series={[
            { id: "db", label: "Databases", values: days.map((d) => d.db) },
            { id: "att", label: "Attachments", values: days.map((d) => d.att), dash: true },
          ]}
          format={sizeFormat}
          integer
          height={200}
          legend
        />
      </ChartCard>
    </>
  );
}
