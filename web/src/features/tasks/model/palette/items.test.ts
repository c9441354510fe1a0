import { describe, expect, it } from "vitest";
import { seededRandom } from "../../../../lib/random";
import type { Task } from "../records/task";
import { taskItems } from "./items";

const WORDS = ["plan", "garden", "Plant", "invoice", "call", "review", "re-view", "draft", "(fix)", "order", "ORDER/2"];
const actions = { openTask: () => undefined };

function task(id: number, title: string, done: boolean): Task {
  return { id: `t${id}`, title, done, projectId: null, due: null } as Task;
}

const shown = (items: ReturnType<typeof taskItems>) => items.map((i) => [i.key, i.score, i.boost ?? 0]);

describe("taskItems while typing", () => {
  it("ranks each query of a typing session as it ranks that query alone", () => {
    const rnd = seededRandom();
    console.log(`task palette typing seed ${rnd.seed}`);
    for (let round = 0; round < 10; round++) {
      const tasks = Array.from({ length: 500 }, (_, i) =>
        task(i, Array.from({ length: rnd.int(0, 4) }, () => rnd.pick(WORDS)).join(rnd.pick([" ", " ", "  ", "-"])), rnd.random() < 0.2),
      );
      let query = "";
      for (let step = 0; step < 80; step++) {
        const roll = rnd.random();
        if (roll < 0.6) query += rnd.pick([..."planrdeviw OG-("]);
        else if (roll < 0.9) query = query.slice(0, -rnd.int(1, 4));
        else query = rnd.pick(WORDS).slice(0, rnd.int(1, 4));
        // A copy of the list is a new snapshot: ranked from scratch.
        expect(shown(taskItems(query.trim(), tasks, new Map(), "2025-01-01", actions)), `seed ${rnd.seed}, ${JSON.stringify(query)}`).toEqual(
          shown(taskItems(query.trim(), [...tasks], new Map(), "2025-01-01", actions)),
        );
      }
    }
  });
});
