// Figures for the owner's console: the users tab's filter, sort and stable
// rows over many accounts, client-version ordering, chart layout over a
// year of days, and the stand-in's users and overview replies.
// Run with `cd web && node --import tsx bench/admin.ts`. Prints figures; asserts nothing.
import { compareClients } from "../src/features/admin/model/overview";
import { readUser, stableRows, type View } from "../src/features/admin/model/users";
import { seededRandom } from "../src/lib/random";
import { startService } from "../src/test/standIn";
import { layoutBars } from "../src/ui/charts/barLayout";
import { layoutLines } from "../src/ui/charts/lineLayout";
import { xTicks } from "../src/ui/charts/xLabels";

const ROUNDS = 7;
const ms = (n: number) => `${n.toFixed(2)} ms`;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

async function time(run: () => unknown): Promise<number> {
  const samples: number[] = [];
  for (let i = 0; i < ROUNDS; i++) {
    const start = performance.now();
    await run();
    samples.push(performance.now() - start);
  }
  return median(samples);
}

const rnd = seededRandom(29);

function users(n: number) {
  return Array.from({ length: n }, (_, i) =>
    readUser({
      id: `u${i}`,
      email: `person${i}@example${i % 17}.com`,
      status: rnd.pick(["active", "active", "active", "disabled", "deleted"]),
      created_at: 1_700_000_000 + i * 60,
      last_active_at: rnd.random() < 0.1 ? null : 1_700_000_000 + Math.floor(rnd.random() * 1e7),
      devices: Math.floor(rnd.random() * 5),
      tasks: Math.floor(rnd.random() * 3000),
      notes: Math.floor(rnd.random() * 500),
      events: Math.floor(rnd.random() * 900),
      db_bytes: Math.floor(rnd.random() * 5e7),
      att_bytes: Math.floor(rnd.random() * 5e8),
      google: { connected: rnd.random() < 0.6, needs_reauth: rnd.random() < 0.05 },
      worst_job: rnd.random() < 0.03 ? { kind: "backup", last_error: "quota" } : null,
    }),
  );
}

async function model(): Promise<void> {
  console.log("Model (Node):");
  for (const n of [1_000, 10_000]) {
    const rows = users(n);
    const view: View = { key: "last_active_at", direction: "desc", status: "all", text: "" };
    const fresh = await time(() => stableRows(rows, view, null));
    const first = stableRows(rows, view, null);
    const reloaded = rows.map((u, i) => (i % 97 === 0 ? { ...u, status: "disabled" } : u));
    const kept = await time(() => stableRows(reloaded, view, first.order));
    const filtered = await time(() => stableRows(rows, { ...view, key: "email", text: "example3" }, null));
    console.log(`  users tab over ${n} accounts: sort afresh ${ms(fresh)}, keep rows after a reload ${ms(kept)}, filter by text ${ms(filtered)}`);
  }
  const clients = Array.from({ length: 2000 }, (_, i) => `${rnd.pick(["web", "desktop"])}/${i % 3}.${i % 17}.${i % 101}${i % 7 === 0 ? "-beta" : ""}`);
  console.log(`  client-version order of ${clients.length} clients: ${ms(await time(() => [...clients].sort(compareClients)))}`);

  const days = Array.from({ length: 365 }, (_, i) => new Date(Date.UTC(2025, 0, 1 + i)).toISOString().slice(0, 10));
  const series = [
    { id: "a", label: "Visitors", values: days.map(() => Math.floor(rnd.random() * 1000)) },
    { id: "b", label: "Page views", values: days.map(() => Math.floor(rnd.random() * 3000)) },
  ];
  const line = await time(() => {
    const l = layoutLines({ width: 900, height: 220, count: days.length, series, format: "number", references: [], endLabels: true });
    xTicks(days, "day", l.plotWidth);
  });
  const bars = await time(() => {
    const l = layoutBars({ width: 900, height: 180, count: days.length, series, stacked: true, format: "number", valueLabels: true, references: [] });
    xTicks(days, "day", l.plotWidth);
  });
  console.log(`  chart layout over 365 days and 2 series: lines ${ms(line)}, stacked bars ${ms(bars)}`);
}

async function standIn(): Promise<void> {
  const service = await startService();
  try {
    const accounts = 300;
    for (let i = 0; i < accounts; i++) await service.control("POST", "account", { email: `bench-${i}@example.com` });
    const owner = await service.control<{ id: string }>("GET", "account");
    const { cookie } = await service.control<{ cookie: string }>("POST", "session", { account: owner.id });
    const get = (path: string) => fetch(`${service.origin}/api${path}`, { headers: { Cookie: cookie, "X-Hollyvane": "1" } }).then((r) => r.text());
    await get("/admin/users");
    console.log(`Stand-in with ${accounts + 1} accounts (HTTP on 127.0.0.1):`);
    console.log(`  GET /admin/users ${ms(await time(() => get("/admin/users")))}, GET /admin/overview ${ms(await time(() => get("/admin/overview")))}, GET /admin/audit ${ms(await time(() => get("/admin/audit?limit=50")))}`);
  } finally {
    await service.close();
  }
}

await model();
await standIn();
