// The traffic and search replies, read field by field.
import { asList, bool, count, isObj, num, obj, str, text, toMs, type Obj } from "./read";
import { readEvent, readTopRows } from "./traffic";

function totals(o: Obj) {
  return {
    visitors: count(o.visitors),
    pageviews: count(o.pageviews),
    open_app_visitors: count(o.open_app_visitors),
    downloads: count(o.downloads),
    download_files: num(o.download_files),
    signups: count(o.signups),
  };
}

export const TOP_TABLES = ["pages", "sources", "referrers", "campaigns", "mediums", "devices", "countries", "languages"] as const;
export type TopTable = (typeof TOP_TABLES)[number];

export function readTraffic(raw: unknown) {
  const o = obj(raw);
  const prev = obj(o.prev);
  const funnel = obj(o.funnel);
  const options = obj(o.options);
  const tables = obj(o.tables);
  const strings = (v: unknown) => asList(v).filter((s): s is string => typeof s === "string" && s !== "");
  return {
    from: str(o.from) ?? "",
    to: str(o.to) ?? "",
    prev: { from: str(prev.from) ?? "", to: str(prev.to) ?? "" },
    totals: totals(obj(o.totals)),
    prev_totals: totals(obj(o.prev_totals)),
    series: asList(o.series)
      .filter(isObj)
      .map((s) => ({ day: str(s.day) ?? "", visitors: count(s.visitors), pageviews: count(s.pageviews), signups: count(s.signups) })),
    funnel: {
      steps: funnel.steps,
      waiting: funnel.waiting,
      by_source: asList(funnel.by_source)
        .filter(isObj)
        .map((r) => ({ source: str(r.source) ?? "", steps: r.steps })),
    },
    options: { sources: strings(options.sources), campaigns: strings(options.campaigns) },
    tables: Object.fromEntries(TOP_TABLES.map((t) => [t, readTopRows(tables[t])])) as Record<TopTable, ReturnType<typeof readTopRows>>,
    events: asList(o.events).filter(isObj).map(readEvent),
    raw_keep_days: num(o.raw_keep_days),
  };
}

export type Traffic = ReturnType<typeof readTraffic>;

function searchTotals(o: Obj) {
  return { clicks: count(o.clicks), impressions: count(o.impressions), ctr: num(o.ctr), position: count(o.position) };
}

export function readSearch(raw: unknown) {
  const o = obj(raw);
  const row = (r: Obj) => ({ key: str(r.key) ?? "", clicks: count(r.clicks), impressions: count(r.impressions), ctr: num(r.ctr), position: num(r.position) });
  return {
    connected: bool(o.connected),
    configured: bool(o.configured),
    last_error: text(o.last_error),
    site: text(o.site),
    account: text(o.account),
    last_ok_at: toMs(o.last_ok_at),
    lag_days: num(o.lag_days) ?? 3,
    from: str(o.from) ?? "",
    to: str(o.to) ?? "",
    series: asList(o.series)
      .filter(isObj)
      .map((s) => ({ day: str(s.day) ?? "", impressions: count(s.impressions), clicks: count(s.clicks), position: num(s.position) })),
    totals: searchTotals(obj(o.totals)),
    prev_totals: searchTotals(obj(o.prev_totals)),
    queries: asList(o.queries).filter(isObj).map(row),
    pages: asList(o.pages).filter(isObj).map(row),
  };
}

export type Search = ReturnType<typeof readSearch>;
