// What the ready state starts: each item once per start, each stopped with
// it, and nothing left running after a start, a stop and a second start.
import { beforeAll, describe, expect, it, vi } from "vitest";
import { firstPaint } from "../../lib/afterPaint";
import type { Invoke } from "../../core/platform";
import { startReady } from "./ready";
import type { ReadyState } from "./states";
import { readyState } from "./testing/readyState";

const log = vi.hoisted(() => {
  const started = new Map<string, number>();
  const stopped = new Map<string, number>();
  const args = new Map<string, unknown[]>();
  const item =
    (name: string) =>
    (...given: unknown[]): (() => void) => {
      started.set(name, (started.get(name) ?? 0) + 1);
      args.set(name, given);
      return () => void stopped.set(name, (stopped.get(name) ?? 0) + 1);
    };
  return { started, stopped, args, item };
});

vi.mock("../../core/bodies/open", () => ({ startBodies: log.item("note bodies") }));
vi.mock("../../core/attachments/open", () => ({ startAttachments: log.item("uploads") }));
vi.mock("../../core/sync/restores", () => ({ watchRestores: log.item("restore watcher") }));
vi.mock("../../core/sync/live", () => ({ liveSync: log.item("live sync") }));
vi.mock("../../core/sync/flush", () => ({ desktopFlusher: log.item("flusher") }));
vi.mock("../theme/apply", () => ({ watchGeneral: log.item("appearance") }));
vi.mock("../../features/trash", () => ({ startTrash: log.item("trash") }));
vi.mock("../../features/boards", () => ({ watchSprintSharing: log.item("shared sprints") }));
vi.mock("../../features/tasks", () => ({ watchRoutineMigration: log.item("routine migration") }));
vi.mock("../../features/progress", () => ({ startGameKeeper: log.item("daily quests") }));
vi.mock("../../features/notes", () => ({
  startTemplateSeeding: log.item("template seeding"),
  startFreshNoteSweep: log.item("fresh notes"),
}));
vi.mock("../../core/outbox", () => ({
  bindErrorReporter: log.item("error reporter"),
  startFeedbackOutbox: log.item("feedback outbox"),
}));
vi.mock("./watches", () => ({ watchEngine: log.item("engine watch"), watchOtherTabs: log.item("other tabs") }));
vi.mock("../moved/watcher", () => ({ moveWatcher: log.item("move watcher") }));
vi.mock("./automation", () => ({ exposeForAutomation: log.item("automation") }));

const EVERYWHERE = [
  "note bodies",
  "uploads",
  "restore watcher",
  "live sync",
  "appearance",
  "trash",
  "shared sprints",
  "routine migration",
  "daily quests",
  "fresh notes",
  "template seeding",
  "error reporter",
  "feedback outbox",
  "engine watch",
];
const BROWSER = [...EVERYWHERE, "other tabs", "move watcher"].sort();
const DESKTOP = [...EVERYWHERE, "flusher", "automation"].sort();

beforeAll(() => {
  firstPaint.painted();
});

const hooks = { setState: () => undefined, onMoved: () => undefined };

async function ready(): Promise<ReadyState> {
  const state = await readyState(null);
  // Opened by boot; the items under test only receive them.
  return {
    ...state,
    me: { user: { id: "me-1", email: "ada@example.com" } } as ReadyState["me"],
    bodies: {} as NonNullable<ReadyState["bodies"]>,
    attachments: {} as NonNullable<ReadyState["attachments"]>,
  };
}

/** Items started so far, each counted once, once the jobs after the first paint ran. */
async function settledStarts(expected: number): Promise<string[]> {
  await vi.waitFor(() => expect([...log.started.values()].reduce((a, b) => a + b, 0)).toBe(expected));
  return [...log.started.keys()].sort();
}

const counts = (map: Map<string, number>) => Object.fromEntries([...map].sort());
const each = (names: readonly string[], n: number) => Object.fromEntries(names.map((name) => [name, n]));

describe("the ready state's items", () => {
  it.each([
    { where: "a browser", shell: null, names: BROWSER },
    { where: "the desktop", shell: (async () => null) as unknown as Invoke, names: DESKTOP },
  ])("in $where start once per start and stop with it, also when started again", async ({ shell, names }) => {
    log.started.clear();
    log.stopped.clear();
    const state = await ready();
    const first = startReady(state, shell, hooks, { pathname: "/notes/n%201" });
    expect(await settledStarts(names.length)).toEqual(names);
    first();
    first();
    expect(counts(log.stopped)).toEqual(each(names, 1));

    const second = startReady(state, shell, hooks, { pathname: "/" });
    await settledStarts(names.length * 2);
    expect(counts(log.started)).toEqual(each(names, 2));
    expect(counts(log.stopped)).toEqual(each(names, 1));
    second();
    expect(counts(log.stopped)).toEqual(each(names, 2));
  });

  it("bind the error reporter and the outbox to the /me user's id when the replica names no account, and spare the note in the address", async () => {
    const state = await ready();
    const stop = startReady(state, null, hooks, { pathname: "/notes/n%201" });
    await vi.waitFor(() => expect(log.args.get("feedback outbox")).toEqual(["me-1"]));
    expect(log.args.get("error reporter")?.[1]).toBe("me-1");
    expect(log.args.get("fresh notes")?.[2]).toBe("n 1");
    stop();
    state.engine.account = "acc-1";
    const again = startReady(state, null, hooks, { pathname: "/tasks" });
    await vi.waitFor(() => expect(log.args.get("feedback outbox")).toEqual(["acc-1"]));
    expect(log.args.get("error reporter")?.[1]).toBe("acc-1");
    expect(log.args.get("fresh notes")?.[2]).toBeNull();
    again();
  });
});
