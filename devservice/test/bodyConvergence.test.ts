import { afterEach, describe, expect, it } from "vitest";
import { BodyClient } from "./bodyClient.js";
import { type TestService, onBehalfOf, startTestService } from "./helpers.js";
import { randomFor, testSeed } from "./random.js";

// Several devices edit one note body at random, offline and online, with lost requests
// and lost replies, and exchange with the service in random order. Once everyone has
// synced, the service and every device hold the same text.

const seed = testSeed();
const NOTE = "note-occ-r1-20260102";
const WORDS = ["alpha ", "beta ", "gamma\n", "δ ", "— ", "emoji 🙂 ", "x"];

describe("note body convergence through the service", () => {
  let svc: TestService;
  afterEach(() => svc?.close());

  it(`merges random edits of several devices into one text (seed ${seed})`, async () => {
    const rnd = randomFor(seed);
    const pick = <T>(xs: T[]): T => xs[Math.floor(rnd() * xs.length)]!;
    svc = await startTestService();
    const who = onBehalfOf(svc.desktop(), svc.defaultAccount.id);
    const clients = Array.from(
      { length: 2 + Math.floor(rnd() * 3) },
      (_, i) => new BodyClient(svc.origin, who, NOTE, 1000 + i),
    );
    const edit = (c: BodyClient) => {
      const len = c.text.length;
      if (len > 0 && rnd() < 0.35) {
        const at = Math.floor(rnd() * len);
        c.text.delete(at, 1 + Math.floor(rnd() * Math.min(8, len - at)));
      } else {
        c.text.insert(Math.floor(rnd() * (len + 1)), pick(WORDS));
      }
    };
    const exchange = async (c: BodyClient, during?: () => void) => {
      try {
        const pass = c.sync();
        during?.();
        await pass;
      } catch {
        // A lost request or reply: the body stays dirty and is sent again later.
      }
    };

    for (let step = 0; step < 250; step++) {
      const c = pick(clients);
      const roll = rnd();
      if (roll < 0.5) {
        edit(c);
      } else if (roll < 0.9) {
        if (rnd() < 0.2) {
          svc.controls.intercepts().addFail({
            method: null,
            path: `/api/notes/${NOTE}/sync`,
            count: 1,
            status: 200,
            drop: rnd() < 0.5 ? "after" : "before",
          });
        }
        if (rnd() < 0.05) {
          // As after a restore: send everything again.
          c.serverSv = null;
          c.dirty = true;
        }
        await exchange(c, rnd() < 0.2 ? () => edit(c) : undefined);
        svc.controls.intercepts().clear();
      } else {
        // Two devices exchange at once.
        const d = pick(clients);
        await Promise.all([exchange(c), exchange(d)]);
      }
    }

    // Everyone comes online for good: send until clean, then fetch.
    for (const c of clients) {
      for (let i = 0; c.dirty && i < 5; i++) expect(await c.sync()).toBe(200);
      expect(c.dirty).toBe(false);
    }
    for (const c of clients) expect(await c.sync()).toBe(200);

    const held = svc.controls.noteBody(null, NOTE);
    for (const c of clients) expect(c.text.toString()).toBe(held.text ?? "");
    const cell = svc.controls.cells().find((x) => x.t === "note" && x.id === NOTE && x.f === "body_rev");
    expect(cell?.v ?? 0).toBe(held.rev);
    for (const c of clients) expect(c.rev).toBe(held.rev);
  });
});
