// Google Search Console's figures for the site, pulled by the server with a
// service account; or how to connect it.
import { useState } from "react";
import { Button, EmptyState, Skeleton, toast } from "../../../../ui";
import { ChartCard, LineChart } from "../../../../ui/charts";
import { formatCount } from "../../model/display";
import { num, obj } from "../../model/read";
import { readSearch, type Search } from "../../model/siteReplies";
import { countChange, pageText, percentText, positionChange, presetRange, rateChange, safeLink, type Range } from "../../model/traffic";
import { failureText } from "../../model/access";
import { ChangeNote, LoadError, RelTime, StatCard, Tag } from "../bits";
import { useAdmin } from "../context";
import { RangeSelector } from "../RangeSelector";
import { TopList } from "../TopList";
import { useAdminData } from "../useAdminData";

/** Positions with one decimal; the axis in plain steps. */
const oneDecimal = (v: number, axis: boolean) => (axis ? String(Math.round(v * 10) / 10) : v.toFixed(1));

export default function SearchTab() {
  const { api, now } = useAdmin();
  const [range, setRange] = useState<Range>(() => presetRange("28", Date.now()));
  const search = useAdminData(async () => readSearch(await api.search({ from: range.from, to: range.to })), `${range.from}/${range.to}`);
  const s = search.data;
  if (search.error) return <LoadError text={search.error} onRetry={search.reload} />;
  if (!s) return <Skeleton className="admin-chart-skeleton admin-chart-skeleton--tall" />;
  if (!s.connected) return <NotConnected s={s} />;
  return (
    <div className="admin-stack">
      <div className="admin-range-row">
        <RangeSelector presets={["7", "28", "90"]} range={range} onChange={setRange} now={now} />
        <span className="admin-muted admin-small">
          Google’s figures arrive {Math.max(0, s.lag_days - 1)}–{s.lag_days} days late, so the last days are empty or partial.
        </span>
      </div>
      <StatusBar s={s} reload={search.reload} />
      <Figures s={s} />
    </div>
  );
}

function NotConnected({ s }: { s: Search }) {
  return (
    <div className="admin-stack">
      <EmptyState
        icon="search"
        title="Search Console isn’t connected"
        hint={
          s.configured
            ? `The server has Search Console set up but can’t use it: ${s.last_error ?? "the key file can’t be read"}.`
            : "Search figures for the site come from Google Search Console, read by a Google service account. Set it up on the server to see them here."
        }
      />
      <section className="admin-card">
        <h2 className="admin-card__title">Connect Search Console</h2>
        <ol className="admin-steps">
          <li>In the Google Cloud project, enable the Google Search Console API.</li>
          <li>Create a service account and a JSON key for it.</li>
          <li>
            In Search Console, add the service account’s email as a user (restricted) of the property{s.site && ` (${s.site})`}.
          </li>
          <li>
            Put the key on the server, readable only by the service user, and set <code>HOLLYVANE_GSC_KEY_FILE</code> (and <code>HOLLYVANE_GSC_SITE</code> if the property isn’t{" "}
            <code>sc-domain:</code> the site’s domain) in the server’s environment, then restart it.
          </li>
        </ol>
        <p className="admin-muted admin-small">Details in docs/analytics.md. Nobody’s sign-in permissions change.</p>
      </section>
    </div>
  );
}

function StatusBar({ s, reload }: { s: Search; reload: () => void }) {
  const { api, offerError } = useAdmin();
  const [busy, setBusy] = useState(false);
  const pull = async () => {
    setBusy(true);
    try {
      const days = num(obj(await api.pullSearch()).days) ?? 0;
      toast({ title: `Pulled ${formatCount(days)} ${days === 1 ? "day" : "days"} from Search Console`, tone: "success" });
    } catch (err) {
      if (!offerError(err)) toast({ title: `Couldn’t pull: ${failureText(err)}`, tone: "danger" });
    } finally {
      setBusy(false);
      reload();
    }
  };
  return (
    <div className="admin-card admin-statusbar">
      <Tag icon="check" tone="ok">
        Connected
      </Tag>
      {s.site && (
        <span className="admin-strong" title={s.account ?? undefined}>
          {s.site}
        </span>
      )}
      <span className="admin-muted admin-small">
        Last pulled <RelTime ms={s.last_ok_at} />
      </span>
      {s.last_error && (
        <Tag icon="warning" tone="warn" title={s.last_error}>
          Last pull failed
        </Tag>
      )}
      <span className="admin-spacer" />
      <Button size="sm" icon="sync" busy={busy} onClick={() => void pull()}>
        Pull now
      </Button>
      {s.last_error && <p className="admin-statusbar__error admin-danger admin-small">{s.last_error}</p>}
    </div>
  );
}

function Figures({ s }: { s: Search }) {
  const cur = s.totals;
  const prev = s.prev_totals;
  const period = "against the period before";
  const ctrChange = cur.impressions > 0 && prev.impressions > 0 ? rateChange(cur.ctr, prev.ctr) : null;
  const hasData = s.series.some((d) => d.impressions > 0 || d.clicks > 0);
  const row = (r: Search["queries"][number]) => r;
  return (
    <>
      <div className="admin-stats">
        <StatCard icon="arrow-right" label="Clicks" value={formatCount(cur.clicks)} extra={<ChangeNote change={countChange(cur.clicks, prev.clicks)} period={period} />} />
        <StatCard icon="search" label="Impressions" value={formatCount(cur.impressions)} extra={<ChangeNote change={countChange(cur.impressions, prev.impressions)} period={period} />} />
        <StatCard icon="target" label="Click-through rate" value={percentText(cur.ctr)} extra={ctrChange ? <ChangeNote change={ctrChange} period={period} /> : undefined} />
        <StatCard
          icon="list"
          label="Average position"
          value={cur.position > 0 ? cur.position.toFixed(1) : "–"}
          extra={<ChangeNote change={positionChange(cur.position, prev.position)} period={period} />}
          hint="Lower is better"
        />
      </div>
      <div className="admin-grid-2">
        <ChartCard title="Impressions and clicks" subtitle={`${s.from} to ${s.to}`} empty={!hasData} emptyHint="Nothing from Google for these days yet." height={200}>
          <LineChart
            label="Impressions and clicks"
            x={s.series.map((d) => d.day)}
            series={[
              { id: "impressions", label: "Impressions", values: s.series.map((d) => d.impressions) },
              { id: "clicks", label: "Clicks", values: s.series.map((d) => d.clicks), dash: true },
            ]}
            height={200}
            legend
            integer
          />
        </ChartCard>
        <ChartCard title="Average position" subtitle="Lower is better: 1 is the top result" empty={!hasData} emptyHint="Nothing from Google for these days yet." height={200}>
          <LineChart
            label="Average position"
            x={s.series.map((d) => d.day)}
            // No point on days without impressions.
            series={[{ id: "position", label: "Average position", values: s.series.map((d) => (d.impressions > 0 ? d.position : null)) }]}
            format={oneDecimal}
            height={200}
          />
        </ChartCard>
      </div>
      <div className="admin-grid-2">
        {(["queries", "pages"] as const).map((kind) => (
          <TopList
            key={kind}
            title={kind === "queries" ? "Top queries" : "Top pages"}
            first={kind === "queries" ? "Query" : "Page"}
            rows={s[kind].map(row)}
            cell={(r) => {
              if (kind === "queries") return r.key;
              const href = safeLink(r.key);
              return href ? (
                <a href={href} target="_blank" rel="noopener noreferrer" className="admin-link">
                  {pageText(r.key)}
                </a>
              ) : (
                pageText(r.key)
              );
            }}
            share={(r) => r.clicks}
            rowKey={(r, i) => `${r.key}-${i}`}
            columns={[
              { label: "Clicks", value: (r) => r.clicks },
              { label: "Shown", value: (r) => r.impressions },
              { label: "CTR", value: (r) => r.ctr ?? 0, format: (r) => percentText(r.ctr) },
              { label: "Position", value: (r) => r.position ?? 0, format: (r) => (r.position && r.position > 0 ? r.position.toFixed(1) : "–") },
            ]}
          />
        ))}
      </div>
    </>
  );
}
