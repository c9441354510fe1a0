import { afterEach, describe, expect, it } from "vitest";
import { type Caller, type FeedCell, type TestService, request, startTestService } from "./helpers.js";
import { randomFor, testSeed } from "./random.js";

// Simple replicas speaking the sync protocol: each keeps its cells with a dirty flag,
// pushes what is dirty, pulls from its cursor and lets the greater stamp win. Through the
// service, with lost replies and small pages, all of them must end up with the same cells,
// and each cell must hold the value of its greatest stamp ever written.

interface Local {
  v: unknown;
  h: string;
  dirty: boolean;
}

class Replica {
  readonly cells = new Map<string, Local>();
  cursor = 0;
  // A hybrid clock, as every device runs: never behind what it issued or saw.
  private wall = 0;
  private counter = 0;

  constructor(
    readonly device: string,
    readonly who: Caller,
    private readonly origin: string,
  ) {}

  write(key: string, v: unknown, physical: number): string {
    if (physical > this.wall) {
      this.wall = physical;
      this.counter = 0;
    } else {
      this.counter++;
    }
    const h = `${String(this.wall).padStart(15, "0")}:${String(this.counter).padStart(5, "0")}:${this.device}`;
    this.cells.set(key, { v, h, dirty: true });
    return h;
  }

  /** One push of up to 1000 dirty cells; false when the reply was lost. */
  async push(): Promise<boolean> {
    const batch = [...this.cells].filter(([, c]) => c.dirty).slice(0, 1000);
    if (batch.length === 0) return true;
    const changes = batch.map(([key, c]) => {
      const [t, id, f] = key.split("/");
      return { t, id, f, v: c.v, h: c.h };
    });
    let ok: boolean;
    try {
      const r = await request(this.origin, "POST", "/api/sync/push", this.who, { changes });
      ok = r.status === 200 && Array.isArray(r.body.rejected) && r.body.rejected.length === 0;
    } catch {
      ok = false;
    }
    if (!ok) return false;
    for (const [key, sent] of batch) {
      const now = this.cells.get(key)!;
      if (now.h === sent.h) now.dirty = false;
    }
    return true;
  }

  /** Pulls until no more; false when a reply was lost. */
  async pull(): Promise<boolean> {
    for (;;) {
      let body: { changes: FeedCell[]; cursor: number; more: boolean };
      try {
        const r = await request(this.origin, "GET", `/api/sync/pull?since=${this.cursor}`, this.who);
        if (r.status !== 200) return false;
        body = r.body;
      } catch {
        return false;
      }
      for (const c of body.changes) {
        this.observe(c.h);
        const key = `${c.t}/${c.id}/${c.f}`;
        const mine = this.cells.get(key);
        if (!mine || c.h > mine.h) this.cells.set(key, { v: c.v, h: c.h, dirty: false });
        else if (c.h === mine.h) mine.dirty = false;
      }
      this.cursor = body.cursor;
      if (!body.more) return true;
    }
  }

  private observe(h: string): void {
    const wall = Number(h.slice(0, 15));
    const counter = Number(h.slice(16, 21));
    if (wall > this.wall || (wall === this.wall && counter > this.counter)) {
      this.wall = wall;
      this.counter = counter;
    }
  }

  dirtyCount(): number {
    return [...this.cells.values()].filter((c) => c.dirty).length;
  }
}

const seed = testSeed();

describe("convergence through the service", () => {
  let svc: TestService;
  afterEach(() => svc?.close());

  it(`brings random replicas with lost replies to the same cells (seed ${seed})`, async () => {
    const rnd = randomFor(seed);
    const pick = <T>(xs: T[]): T => xs[Math.floor(rnd() * xs.length)]!;
    svc = await startTestService();
    svc.controls.setPageSize(1 + Math.floor(rnd() * 7));
    const replicas = Array.from({ length: 3 + Math.floor(rnd() * 3) }, (_, i) => {
      const device = `00000000-0000-4000-8000-${String(i + 1).padStart(12, "0")}`;
      return new Replica(device, svc.desktop(), svc.origin);
    });
    const keys = Array.from({ length: 12 }, (_, i) => `task/r${i % 4}/f${Math.floor(i / 4)}`);
    // The greatest stamp written per key, with its value: what everyone must end with.
    const truth = new Map<string, { v: unknown; h: string }>();
    const base = Date.now() - 1000;

    for (let step = 0; step < 300; step++) {
      const r = pick(replicas);
      const roll = rnd();
      if (roll < 0.5) {
        const key = pick(keys);
        const v = rnd() < 0.1 ? null : { step, by: r.device.slice(-2) };
        // Walls close together, so writes of different replicas interleave.
        const h = r.write(key, v, base + Math.floor(rnd() * 40));
        const best = truth.get(key);
        if (!best || h > best.h) truth.set(key, { v, h });
      } else {
        if (rnd() < 0.25) {
          const path = roll < 0.75 ? "/api/sync/push" : "/api/sync/pull";
          svc.controls.intercepts().addFail({ method: null, path, count: 1, status: 200, drop: rnd() < 0.5 ? "after" : "before" });
        }
        if (roll < 0.75) await r.push();
        else await r.pull();
        svc.controls.intercepts().clear();
      }
    }

    // Everyone comes online for good: push until clean, then pull.
    for (const r of replicas) while (r.dirtyCount() > 0) expect(await r.push()).toBe(true);
    for (const r of replicas) expect(await r.pull()).toBe(true);

    const stored = new Map(svc.controls.cells().map((c) => [`${c.t}/${c.id}/${c.f}`, { v: c.v, h: c.h }]));
    expect(stored).toEqual(truth);
    for (const r of replicas) {
      const mine = new Map([...r.cells].map(([k, c]) => [k, { v: c.v, h: c.h }]));
      expect(mine).toEqual(truth);
    }
  });
});
