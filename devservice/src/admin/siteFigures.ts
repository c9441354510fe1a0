// The traffic and search tabs' replies: the fixtures a test set, over the dates asked for.
// Without a fixture the site has had no visitors and Search Console is not connected;
// sign-ups are the accounts actually made in the range.
import type { Account } from "../auth/accounts.js";
import { isObject } from "../http/body.js";
import { apiError } from "../http/errors.js";
import type { Clock } from "../util/time.js";
import { dayMs, daysFrom, utcDay } from "./dates.js";
import type { AdminFixtures, Fixture } from "./fixtures.js";

export const FUNNEL_STEPS = ["visits", "cta", "app_view", "signin", "signup", "calendar", "task", "d1", "d7", "d30"] as const;
const TABLES = ["pages", "sources", "referrers", "campaigns", "mediums", "devices", "countries", "languages"] as const;

type Range = { from: string; to: string; prev: { from: string; to: string } };

function signupsIn(accounts: Account[], from: string, to: string): Map<string, number> {
  const start = dayMs(from);
  const end = dayMs(to) + 86_400_000;
  const out = new Map<string, number>();
  for (const a of accounts) {
    if (a.created_at < start || a.created_at >= end) continue;
    const day = utcDay(a.created_at);
    out.set(day, (out.get(day) ?? 0) + 1);
  }
  return out;
}

const total = (m: Map<string, number>) => [...m.values()].reduce((a, b) => a + b, 0);

export function trafficReply(
  fixtures: AdminFixtures,
  accounts: Account[],
  range: Range,
  filter: { source: string | null; campaign: string | null },
): Record<string, unknown> {
  const f: Fixture = fixtures.traffic ?? {};
  const now = signupsIn(accounts, range.from, range.to);
  const before = signupsIn(accounts, range.prev.from, range.prev.to);
  const totals = { visitors: 0, pageviews: 0, open_app_visitors: 0, downloads: 0, signups: total(now) };
  const prevTotals = { visitors: 0, pageviews: 0, open_app_visitors: 0, downloads: 0, signups: total(before) };
  const steps: Record<string, number> = Object.fromEntries(FUNNEL_STEPS.map((s) => [s, 0]));
  steps.signup = totals.signups;
  const funnel: Record<string, unknown> = isObject(f.funnel)
    ? { ...f.funnel }
    : { steps, waiting: { d1: 0, d7: 0, d30: 0 }, by_source: [] };
  // A chosen source narrows the funnel to that source's row.
  if (filter.source !== null) {
    const rows: unknown[] = Array.isArray(funnel.by_source) ? funnel.by_source : [];
    const row = rows.find((r) => isObject(r) && r.source === filter.source);
    funnel.steps = isObject(row) && isObject(row.steps) ? row.steps : steps;
  }
  const given = Array.isArray(f.series) ? f.series.filter(isObject) : null;
  const series = daysFrom(range.from, range.to).map((day) => {
    const row = given?.find((r) => r.day === day);
    return { day, visitors: 0, pageviews: 0, ...row, signups: isObject(row) && typeof row.signups === "number" ? row.signups : (now.get(day) ?? 0) };
  });
  return {
    from: range.from,
    to: range.to,
    prev: range.prev,
    totals: isObject(f.totals) ? f.totals : totals,
    prev_totals: isObject(f.prev_totals) ? f.prev_totals : prevTotals,
    series,
    funnel,
    options: isObject(f.options) ? f.options : { sources: [], campaigns: [] },
    tables: isObject(f.tables) ? f.tables : Object.fromEntries(TABLES.map((t) => [t, []])),
    events: Array.isArray(f.events) ? f.events : [],
    raw_keep_days: typeof f.raw_keep_days === "number" ? f.raw_keep_days : 30,
    ...(filter.campaign !== null ? { campaign: filter.campaign } : {}),
  };
}

export function searchReply(fixtures: AdminFixtures, range: Range): Record<string, unknown> {
  const f: Fixture = fixtures.search ?? {};
  const connected = f.connected === true;
  const base = {
    connected,
    configured: f.configured === true || connected,
    last_error: typeof f.last_error === "string" ? f.last_error : null,
    site: typeof f.site === "string" ? f.site : null,
    account: typeof f.account === "string" ? f.account : null,
    last_ok_at: typeof f.last_ok_at === "number" ? f.last_ok_at : null,
    lag_days: typeof f.lag_days === "number" ? f.lag_days : 3,
    from: range.from,
    to: range.to,
  };
  if (!connected) return base;
  const given = Array.isArray(f.series) ? f.series.filter(isObject) : [];
  return {
    ...base,
    series: daysFrom(range.from, range.to).map((day) => ({ day, impressions: 0, clicks: 0, position: 0, ...given.find((r) => r.day === day) })),
    totals: f.totals ?? { clicks: 0, impressions: 0, ctr: 0, position: 0 },
    prev_totals: f.prev_totals ?? { clicks: 0, impressions: 0, ctr: 0, position: 0 },
    queries: Array.isArray(f.queries) ? f.queries : [],
    pages: Array.isArray(f.pages) ? f.pages : [],
  };
}

/** "Pull now": Google's figures are read again; the fixture says how many days arrived. */
export function pullSearch(fixtures: AdminFixtures, now: Clock): { days: number } {
  const f = fixtures.search;
  if (!f || f.connected !== true) throw apiError(409, "not_connected");
  if (typeof f.pull_error === "string") {
    fixtures.search = { ...f, last_error: f.pull_error };
    throw apiError(502, f.pull_error);
  }
  fixtures.search = { ...f, last_ok_at: now(), last_error: null };
  return { days: typeof f.refresh_days === "number" ? f.refresh_days : 3 };
}
