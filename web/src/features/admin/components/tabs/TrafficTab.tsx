// How people find the product: the site's visitors, the sign-up funnel and
// its sources, the top lists and the site's events, each against the
// period before.
import { useState } from "react";
import { Select, Skeleton } from "../../../../ui";
import { ChartCard, LineChart } from "../../../../ui/charts";
import { formatCount } from "../../model/display";
import { readTraffic, type Traffic } from "../../model/siteReplies";
import {
  FUNNEL_STEPS,
  countChange,
  countryName,
  deviceLabel,
  eventGroups,
  eventText,
  funnelRows,
  pageText,
  percentText,
  presetRange,
  rateChange,
  ratio,
  referrerLink,
  safeLink,
  stepCounts,
  type Range,
  type SiteEvent,
  type TopRow,
} from "../../model/traffic";
import { ChangeNote, LoadError, StatCard, StatSkeletons } from "../bits";
import { useAdmin } from "../context";
import { RangeSelector } from "../RangeSelector";
import { TopList } from "../TopList";
import { useAdminData } from "../useAdminData";

export default function TrafficTab() {
  const { api, now } = useAdmin();
  const [range, setRange] = useState<Range>(() => presetRange("30", Date.now()));
  const [source, setSource] = useState("");
  const [campaign, setCampaign] = useState("");
  const traffic = useAdminData(
    async () => readTraffic(await api.traffic({ from: range.from, to: range.to, source, campaign })),
    JSON.stringify([range.from, range.to, source, campaign]),
  );
  const t = traffic.data;

  return (
    <div className="admin-stack">
      <div className="admin-range-row">
        <RangeSelector presets={["7", "30", "90"]} range={range} onChange={setRange} now={now} />
        <span className="admin-muted admin-small">Today’s figures are live (UTC days).</span>
      </div>
      {traffic.error ? (
        <LoadError text={traffic.error} onRetry={traffic.reload} />
      ) : !t ? (
        <>
          <StatSkeletons n={6} />
          <Skeleton className="admin-chart-skeleton" />
        </>
      ) : (
        <TrafficBody t={t} source={source} campaign={campaign} onSource={setSource} onCampaign={setCampaign} />
      )}
    </div>
  );
}

function TrafficBody({
  t,
  source,
  campaign,
  onSource,
  onCampaign,
}: {
  t: Traffic;
  source: string;
  campaign: string;
  onSource: (s: string) => void;
  onCampaign: (c: string) => void;
}) {
  const period = `against ${t.prev.from} to ${t.prev.to}`;
  const cur = t.totals;
  const prev = t.prev_totals;
  const signups = t.series.reduce((s, d) => s + d.signups, 0);
  const openRate = ratio(cur.open_app_visitors, cur.visitors);
  const openRatePrev = ratio(prev.open_app_visitors, prev.visitors);
  const conv = ratio(cur.signups, cur.visitors);
  const convPrev = ratio(prev.signups, prev.visitors);
  const downloads = cur.download_files ?? cur.downloads;
  const downloadsPrev = prev.download_files ?? prev.downloads;
  const withChoice = (choices: string[], current: string) => (current && !choices.includes(current) ? [...choices, current] : choices);
  const rows = funnelRows(t.funnel.steps, t.funnel.waiting);
  const groups = eventGroups(t.events);
  const noVisitors = t.series.every((d) => d.visitors === 0);

  return (
    <>
      <div className="admin-stats admin-stats--3">
        <StatCard icon="users" label="Visitors" value={formatCount(cur.visitors)} extra={<ChangeNote change={countChange(cur.visitors, prev.visitors)} period={period} />} />
        <StatCard icon="list" label="Page views" value={formatCount(cur.pageviews)} extra={<ChangeNote change={countChange(cur.pageviews, prev.pageviews)} period={period} />} />
        <StatCard
          icon="arrow-right"
          label="Open the app click rate"
          value={percentText(openRate)}
          extra={<ChangeNote change={rateChange(openRate, openRatePrev)} period={period} />}
          hint={`${formatCount(cur.open_app_visitors)} visitors clicked`}
        />
        <StatCard
          icon="arrow-down"
          label="Downloads"
          value={formatCount(downloads)}
          extra={<ChangeNote change={countChange(downloads, downloadsPrev)} period={period} />}
          hint={cur.download_files !== null ? `installers · ${formatCount(cur.downloads)} Download clicks` : undefined}
        />
        <StatCard icon="user" label="Sign-ups" value={formatCount(cur.signups)} extra={<ChangeNote change={countChange(cur.signups, prev.signups)} period={period} />} />
        <StatCard icon="target" label="Visitor → sign-up" value={percentText(conv)} extra={<ChangeNote change={rateChange(conv, convPrev)} period={period} />} />
      </div>

      <ChartCard
        title="Visitors over time"
        subtitle={`${t.from} to ${t.to} · ${formatCount(signups)} ${signups === 1 ? "sign-up" : "sign-ups"}`}
        empty={noVisitors}
        emptyIcon="chart"
        emptyHint="Visits show up here once the site’s beacon reaches the server."
        height={220}
      >
        <LineChart
          label="Visitors over time"
          x={t.series.map((d) => d.day)}
          series={[
            { id: "visitors", label: "Visitors", values: t.series.map((d) => d.visitors) },
            { id: "pageviews", label: "Page views", values: t.series.map((d) => d.pageviews), dash: true },
          ]}
          height={220}
          legend
          integer
        />
      </ChartCard>

      <section className="admin-card">
        <header className="admin-card__head">
          <h2 className="admin-card__title">Sign-up funnel</h2>
          <div className="admin-actions">
            <Select aria-label="Source" size="sm" value={source} onChange={(e) => onSource(e.target.value)}>
              <option value="">All sources</option>
              {withChoice(t.options.sources, source).map((s) => (
                <option key={s} value={s}>
                  {s}
                </option>
              ))}
            </Select>
            <Select aria-label="Campaign" size="sm" value={campaign} onChange={(e) => onCampaign(e.target.value)}>
              <option value="">All campaigns</option>
              {withChoice(t.options.campaigns, campaign).map((c) => (
                <option key={c} value={c}>
                  {c}
                </option>
              ))}
            </Select>
          </div>
        </header>
        <p className="admin-muted admin-small">
          The site’s steps are counted on their own (people can go straight to the app); from sign-up on, each step counts the accounts that passed every step before it.
        </p>
        <ol className="admin-funnel">
          {rows.map((r) => (
            <li key={r.key} className="admin-funnel__row">
              <span className="admin-funnel__label">{r.label}</span>
              <span className="admin-funnel__track">
                <span className="admin-funnel__bar" style={{ width: `${r.width}%` }} />
              </span>
              <span className="admin-funnel__count">{formatCount(r.count)}</span>
              <span className="admin-funnel__share admin-muted">{r.share === null ? "" : percentText(r.share)}</span>
              {r.waiting !== null && <span className="admin-funnel__waiting admin-muted admin-small">{formatCount(r.waiting)} not that many days in yet</span>}
            </li>
          ))}
        </ol>
        <h3 className="admin-subhead">
          Per source
          {campaign && ` · campaign ${campaign}`}
        </h3>
        {t.funnel.by_source.length === 0 ? (
          <p className="admin-muted admin-small">No visits or sign-ups in this range.</p>
        ) : (
          <div className="admin-table-wrap">
            <table className="admin-table admin-table--compact">
              <thead>
                <tr>
                  <th scope="col">Source</th>
                  {FUNNEL_STEPS.map((s) => (
                    <th key={s.key} scope="col" className="num" title={s.label}>
                      {s.short}
                    </th>
                  ))}
                  <th scope="col" className="num" title="Sign-ups per visit">
                    Visit → sign-up
                  </th>
                </tr>
              </thead>
              <tbody>
                {t.funnel.by_source.map((r) => {
                  const counts = stepCounts(r.steps);
                  const on = r.source === source;
                  return (
                    <tr key={r.source} className={on ? "is-current" : undefined}>
                      <td>
                        <button type="button" className="admin-link" aria-pressed={on} onClick={() => onSource(on ? "" : r.source)}>
                          {r.source}
                        </button>
                      </td>
                      {FUNNEL_STEPS.map((s) => (
                        <td key={s.key} className="num">
                          {formatCount(counts[s.key])}
                        </td>
                      ))}
                      <td className="num">{percentText(ratio(counts.signup, counts.visits))}</td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          </div>
        )}
      </section>

      <div className="admin-grid-2">
        <Top title="Top pages" first="Page" rows={t.tables.pages} cell={(r) => <OutsideLink href={safeLink(r.key)} text={pageText(r.key)} />} views />
        <Top title="Sources" first="Source" rows={t.tables.sources} />
        <Top title="Referrers" first="Site" rows={t.tables.referrers} empty="No visits from other sites in this range." cell={(r) => <OutsideLink href={referrerLink(r.key)} text={r.key} />} />
        <Top title="Campaigns (utm_campaign)" first="Campaign" rows={t.tables.campaigns} empty="No campaign links visited in this range." />
        <Top title="Mediums (utm_medium)" first="Medium" rows={t.tables.mediums} empty="No utm_medium in this range." />
        <Top title="Devices" first="Screen" rows={t.tables.devices} cell={(r) => deviceLabel(r.key)} />
        <Top title="Countries (from time zones)" first="Country" rows={t.tables.countries} cell={(r) => countryName(r.key)} />
        <Top title="Languages" first="Language" rows={t.tables.languages} />
      </div>

      <div className="admin-grid-2">
        {(["Clicks", "Videos", "FAQ", "Scroll depth"] as const).map((g) => (
          <TopList<SiteEvent>
            key={g}
            title={`Events · ${g}`}
            first="Event"
            rows={groups[g]}
            cell={eventText}
            share={(e) => e.visitors}
            rowKey={(e, i) => `${e.name}-${e.prop ?? ""}-${i}`}
            columns={[
              { label: "Visitors", value: (e) => e.visitors },
              { label: "Times", value: (e) => e.count },
            ]}
          />
        ))}
      </div>

      <p className="admin-muted admin-small">
        Visitors are counted per day with a code that changes daily, so someone coming back on two days counts twice. Single visits are kept{" "}
        {t.raw_keep_days === null ? "–" : formatCount(t.raw_keep_days)} days, daily totals for good. Browsers sending Global Privacy Control or Do Not Track aren’t counted.
      </p>
    </>
  );
}

function Top({ title, first, rows, empty, cell, views = false }: { title: string; first: string; rows: TopRow[]; empty?: string; cell?: (r: TopRow) => React.ReactNode; views?: boolean }) {
  return (
    <TopList<TopRow>
      title={title}
      first={first}
      rows={rows}
      cell={cell ?? ((r) => r.key)}
      share={(r) => r.visitors}
      rowKey={(r, i) => `${r.key}-${i}`}
      {...(empty ? { empty } : {})}
      columns={[{ label: "Visitors", value: (r) => r.visitors }, ...(views ? [{ label: "Views", value: (r: TopRow) => r.count }] : [])]}
    />
  );
}

/** Text from outside, as a link only when it is a safe web address. */
function OutsideLink({ href, text }: { href: string | null; text: string }) {
  if (!href) return <>{text}</>;
  return (
    <a href={href} target="_blank" rel="noopener noreferrer" className="admin-link">
      {text}
    </a>
  );
}
