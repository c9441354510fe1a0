// A stand-in with something to show in every tab of the owner's console:
// members with tasks and jobs, invitations, feedback and error reports sent
// from their apps, app starts, and fixtures for traffic, search and alerts.
import type { ServiceProcess } from "../src/test/standIn";

export const PNG_1PX =
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

export interface Member {
  id: string;
  email: string;
  cookie: string;
}

/** A call to the service as a browser of that session would make it (cookie and marker). */
export async function asBrowser(service: ServiceProcess, cookie: string, method: string, path: string, body?: unknown, client = "desktop/0.6.0"): Promise<Response> {
  const headers: Record<string, string> = { Cookie: cookie, "X-Hollyvane": "1", "X-Hollyvane-Client": client };
  if (body !== undefined) headers["Content-Type"] = "application/json";
  return fetch(`${service.origin}/api${path}`, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
}

export async function member(service: ServiceProcess, email: string): Promise<Member> {
  const { id } = await service.control<{ id: string }>("POST", "account", { email });
  const { cookie } = await service.control<{ cookie: string }>("POST", "session", { account: id });
  return { id, email, cookie };
}

let stampCounter = 0;
const stamp = () => `${String(Date.now()).padStart(15, "0")}:${String(++stampCounter % 100000).padStart(5, "0")}:00000000-0000-4000-8000-00000000000${(stampCounter % 9) + 1}`;

async function tasks(service: ServiceProcess, m: Member, n: number): Promise<void> {
  const changes = Array.from({ length: n }, (_, i) => [
    { t: "task", id: `t${i}`, f: "title", v: `Task ${i}`, h: stamp() },
    { t: "task", id: `t${i}`, f: "deleted_at", v: null, h: stamp() },
  ]).flat();
  await asBrowser(service, m.cookie, "POST", "/sync/push", { changes });
}

export async function sendFeedback(service: ServiceProcess, m: Member, text: string, extra: Record<string, unknown> = {}): Promise<string> {
  const id = crypto.randomUUID();
  const res = await asBrowser(service, m.cookie, "POST", "/feedback", {
    id,
    kind: "bug",
    text,
    meta: { version: "0.6.0", platform: "web · Chrome · Linux", route: "/today", theme: "light", viewport: "1280×800" },
    ...extra,
  });
  if (!res.ok) throw new Error(`feedback: ${res.status} ${await res.text()}`);
  return id;
}

function days(n: number, make: (day: string, i: number) => Record<string, unknown>): Record<string, unknown>[] {
  const out = [];
  for (let i = n - 1; i >= 0; i--) {
    const day = new Date(Date.now() - i * 86_400_000).toISOString().slice(0, 10);
    out.push(make(day, n - 1 - i));
  }
  return out;
}

/** Fills the stand-in; returns the members made. */
export async function seedAdmin(service: ServiceProcess, tag: string): Promise<Member[]> {
  const members = await Promise.all(["ann", "bob", "cyd", "dee"].map((n) => member(service, `${n}-${tag}@example.com`)));
  const [ann, bob, cyd, dee] = members as [Member, Member, Member, Member];
  await tasks(service, ann, 12);
  await tasks(service, bob, 4);
  await service.control("POST", "admin/job", { account: cyd.id, kind: "backup", fail_count: 4, last_error: "Drive answered 403: storage quota exceeded", last_ok_at: Date.now() - 3 * 86_400_000, due_at: Date.now() + 3_600_000 });
  await service.control("POST", "admin/job", { account: dee.id, kind: "calendar", fail_count: 1, last_error: "invalid_grant", last_ok_at: Date.now() - 86_400_000 });
  for (const [email, reason] of [
    [`waiting-${tag}@example.com`, "capacity"],
    [`paused-${tag}@example.com`, "paused"],
  ]) {
    await service.control("POST", "admin/waitlist", { email, reason });
  }
  // App starts per version, and their crashes.
  for (let i = 0; i < 40; i++) await asBrowser(service, ann.cookie, "GET", "/me", undefined, "web/0.6.0");
  for (let i = 0; i < 12; i++) await asBrowser(service, bob.cookie, "GET", "/me", undefined, "desktop/0.6.0");
  for (let i = 0; i < 6; i++) await asBrowser(service, bob.cookie, "GET", "/me", undefined, "desktop/0.5.2");
  await asBrowser(service, bob.cookie, "POST", "/client-errors", {
    reports: [
      { kind: "crash", message: 'Cannot read properties of undefined (reading "…")', stack: "renderRow (TaskList.tsx:120:14)\nmap (index.js:1:1)\ncomponents:\nTaskList (TaskList.tsx:1:1)", route: "/today", platform: "desktop · Linux", count: 3, session_crash: true },
      { kind: "sync", message: "HTTP 500: internal error", stack: "", route: "/inbox", platform: "desktop · Linux", count: 2 },
    ],
  }, "desktop/0.5.2");
  await asBrowser(service, ann.cookie, "POST", "/client-errors", {
    reports: [{ kind: "unhandled", message: "ResizeObserver callback threw", stack: "observe (Board.tsx:40:3)", route: "/board/:id", platform: "web · Chrome · Linux", count: 1 }],
  }, "web/0.6.0");
  await sendFeedback(service, ann, "The Today list jumps when a task is completed.\nIt happens every time on the second task.", { screenshot: { data: PNG_1PX } });
  await sendFeedback(service, bob, "Could routines skip public holidays?", { kind: "idea" });

  const sources = ["google", "news.ycombinator.com", "newsletter", "twitter"];
  await service.control("POST", "admin/fixtures", {
    traffic: {
      totals: { visitors: 1840, pageviews: 4210, open_app_visitors: 312, downloads: 96, download_files: 71, signups: 44 },
      prev_totals: { visitors: 1533, pageviews: 3900, open_app_visitors: 240, downloads: 80, download_files: 70, signups: 30 },
      series: days(30, (day, i) => ({ day, visitors: 40 + Math.round(25 * Math.sin(i / 3)) + i, pageviews: 110 + Math.round(40 * Math.sin(i / 4)) + 2 * i, signups: i % 3 })),
      funnel: {
        steps: { visits: 1840, cta: 520, app_view: 410, signin: 190, signup: 44, calendar: 30, task: 28, d1: 20, d7: 9, d30: 2 },
        waiting: { d1: 2, d7: 6, d30: 18 },
        by_source: sources.map((source, i) => ({ source, steps: { visits: 900 - i * 200, cta: 260 - i * 50, app_view: 200 - i * 40, signin: 90 - i * 20, signup: 22 - i * 5, calendar: 15 - i * 3, task: 14 - i * 3, d1: 10 - i * 2, d7: 5 - i, d30: 1 } })),
      },
      options: { sources, campaigns: ["spring-launch", "newsletter-may"] },
      tables: {
        pages: [
          { key: "https://hollyvane.app/", visitors: 1500, count: 2600 },
          { key: "https://hollyvane.app/pricing", visitors: 420, count: 610 },
          { key: "https://hollyvane.app/download?os=mac", visitors: 300, count: 380 },
        ],
        sources: sources.map((key, i) => ({ key, visitors: 900 - i * 200, count: 0 })),
        referrers: [{ key: "news.ycombinator.com", visitors: 300, count: 0 }, { key: "javascript:alert(1)", visitors: 2, count: 0 }],
        campaigns: [{ key: "spring-launch", visitors: 140, count: 0 }],
        mediums: [{ key: "email", visitors: 130, count: 0 }],
        devices: [{ key: "desktop", visitors: 1200, count: 0 }, { key: "phone", visitors: 540, count: 0 }, { key: "tablet", visitors: 100, count: 0 }],
        countries: [{ key: "DE", visitors: 600, count: 0 }, { key: "US", visitors: 500, count: 0 }, { key: "not-a-code", visitors: 3, count: 0 }],
        languages: [{ key: "en", visitors: 1300, count: 0 }, { key: "de", visitors: 540, count: 0 }],
      },
      events: [
        { name: "open_app", prop: null, visitors: 312, count: 401 },
        { name: "download_file", prop: "linux-deb", visitors: 40, count: 44 },
        { name: "download", prop: "mac", visitors: 60, count: 70 },
        { name: "video_play", prop: "intro", visitors: 120, count: 150 },
        { name: "faq", prop: "pricing", visitors: 80, count: 95 },
        { name: "scroll", prop: "100", visitors: 200, count: 200 },
        { name: "scroll", prop: "25", visitors: 1200, count: 1200 },
        { name: "scroll", prop: "75", visitors: 400, count: 400 },
        { name: "scroll", prop: "50", visitors: 800, count: 800 },
      ],
      raw_keep_days: 30,
    },
    search: {
      connected: true,
      site: "sc-domain:hollyvane.app",
      account: "search@hollyvane-analytics.iam.gserviceaccount.com",
      last_ok_at: Date.now() - 5 * 3_600_000,
      lag_days: 3,
      series: days(28, (day, i) => (i > 25 ? { day, impressions: 0, clicks: 0, position: 0 } : { day, impressions: 300 + i * 12, clicks: 12 + (i % 5), position: 9 - i / 10 })),
      totals: { clicks: 380, impressions: 12400, ctr: 0.0306, position: 8.2 },
      prev_totals: { clicks: 300, impressions: 11000, ctr: 0.0273, position: 9.0 },
      queries: [
        { key: "hollyvane", clicks: 200, impressions: 900, ctr: 0.222, position: 1.1 },
        { key: "local first task app", clicks: 60, impressions: 3000, ctr: 0.02, position: 7.4 },
      ],
      pages: [{ key: "https://hollyvane.app/", clicks: 300, impressions: 9000, ctr: 0.033, position: 6.2 }],
      refresh_days: 2,
    },
    alerts: { rules: [{ key: "backups", title: "Backups", firing: true, summary: "1 account failing", detail: "Drive storage is full for one account." }] },
  });
  return members;
}
