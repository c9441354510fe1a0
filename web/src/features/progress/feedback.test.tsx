// @vitest-environment jsdom
// The feedback after a task action: gains on the toast, one coin burst on its
// own canvas (removed when done), nothing on reopening, the no-XP line.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setUndoToaster, type ToastRequest } from "../../core/data/undo";
import { manualClock, openTestEngine } from "../tasks/testing/engine";
import { createTask, setTaskActionHooks, toggleDone } from "../tasks";
import { dropFor } from "./model/awards";
import { adhdSection } from "./model/settings";
import { register } from "./register";
import { coinBurst, confettiBurst } from "./components/bursts";

const NOON = new Date(2026, 2, 10, 12, 0).getTime();
let toasts: ToastRequest[] = [];
let frames: FrameRequestCallback[] = [];

beforeEach(() => {
  toasts = [];
  frames = [];
  setUndoToaster((request) => {
    toasts.push(request);
    return { dismiss: () => undefined, isShown: () => true };
  });
  vi.stubGlobal("requestAnimationFrame", (cb: FrameRequestCallback) => frames.push(cb));
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(
    () => new Proxy({}, { get: () => () => undefined, set: () => true }) as unknown as CanvasRenderingContext2D,
  );
});
afterEach(() => {
  setUndoToaster(null);
  setTaskActionHooks(null);
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  document.body.innerHTML = "";
});

function runFrames(ms: number): void {
  const start = performance.now();
  vi.spyOn(performance, "now").mockReturnValue(start);
  while (frames.length) frames.shift()!(start + ms);
}

/** A task title whose key drops nothing, so the gains are exactly the award's. */
async function plainTask(engine: Awaited<ReturnType<typeof openTestEngine>>, title: string): Promise<string> {
  for (;;) {
    const id = await createTask(engine, { title });
    if (dropFor(`task:${id}`) === null) return id;
    await engine.remove("task", id);
  }
}

async function setup(enabled = true) {
  const engine = await openTestEngine({ now: manualClock(NOON).now });
  register(engine);
  await engine.set("project", "p", { name: "Work", created_at: 1, deleted_at: null });
  await adhdSection.set(engine, { enabled, epoch: NOON - 86400000 });
  return engine;
}

describe("completion feedback", () => {
  it("toasts the gains, bursts coins on one canvas that goes away, and reopens plainly", async () => {
    const engine = await setup();
    const id = await plainTask(engine, "Write report");
    await engine.set("task", id, { project_id: "p" });
    await toggleDone(engine, id, true);
    expect(toasts.at(-1)).toMatchObject({ title: "Task completed · +15 XP · +1 🪙", description: "Write report" });
    const canvases = document.querySelectorAll("canvas");
    expect(canvases).toHaveLength(1);
    expect(canvases[0]!.style.zIndex).toBe("55");
    expect(canvases[0]!.getAttribute("aria-hidden")).toBe("true");
    runFrames(1000);
    expect(document.querySelectorAll("canvas")).toHaveLength(0);

    await toggleDone(engine, id, false);
    expect(toasts.at(-1)).toEqual(expect.objectContaining({ title: "Task reopened", description: "Write report" }));
    expect(document.querySelectorAll("canvas")).toHaveLength(0);
  });

  it("keeps the plain toast while ADHD mode is off", async () => {
    const engine = await setup(false);
    const id = await plainTask(engine, "Quiet");
    await toggleDone(engine, id, true);
    expect(toasts.at(-1)).toMatchObject({ title: "Task completed", description: "Quiet" });
    expect(document.querySelectorAll("canvas")).toHaveLength(0);
  });

  it("says why a task earned nothing", async () => {
    const engine = await setup();
    await adhdSection.set(engine, { inboxXp: false });
    const inbox = await plainTask(engine, "Inbox thing");
    await toggleDone(engine, inbox, true);
    expect(toasts.at(-1)).toMatchObject({ title: "Task completed", description: "Inbox thing\nNo XP: Inbox tasks don’t earn it (Settings → ADHD mode)." });
    const never = await plainTask(engine, "Chore");
    await engine.set("task", never, { project_id: "p", no_xp: true });
    await toggleDone(engine, never, true);
    expect(toasts.at(-1)!.description).toBe("Chore\nNo XP for this one: it’s set to No XP.");
  });
});

describe("bursts", () => {
  it("draws nothing for subtle celebrations or reduced motion", () => {
    expect(coinBurst("subtle", 3)).toBeNull();
    expect(confettiBurst("subtle")).toBeNull();
    vi.stubGlobal("matchMedia", () => ({ matches: true }));
    expect(coinBurst("big", 3)).toBeNull();
    expect(document.querySelectorAll("canvas")).toHaveLength(0);
  });

  it("caps the backing store at twice the window and removes a canvas without a 2-D context", () => {
    vi.stubGlobal("devicePixelRatio", 3);
    const canvas = confettiBurst("big")!;
    expect(canvas.width).toBe(window.innerWidth * 2);
    runFrames(2600);
    expect(canvas.isConnected).toBe(false);
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
    expect(coinBurst("medium", 2)).toBeNull();
    expect(document.querySelectorAll("canvas")).toHaveLength(0);
  });
});
