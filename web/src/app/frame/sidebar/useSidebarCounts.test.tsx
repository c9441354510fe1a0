// @vitest-environment jsdom
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../core/data/engine";
import { EngineContext, useEngine } from "../../../bindings/engineContext";
import { createTask } from "../../../features/tasks";
import { openTestEngine } from "../../../features/tasks/testing/engine";
import { firstPaint } from "../../../lib/afterPaint";
import { keepProjectCounts, useSidebarCounts } from "./useSidebarCounts";

afterEach(cleanup);

const renders: number[] = [];

function Inbox() {
  const engine = useEngine();
  const { inbox } = useSidebarCounts(engine);
  renders.push(inbox);
  return <output>{inbox}</output>;
}

const nextPaint = () => new Promise<void>((done) => requestAnimationFrame(() => setTimeout(done, 0)));

async function mounted(): Promise<RecordEngine> {
  const engine = await openTestEngine();
  await createTask(engine, { title: "first", projectId: null });
  render(
    <EngineContext.Provider value={engine}>
      <Inbox />
    </EngineContext.Provider>,
  );
  return engine;
}

describe("the navigation's counts", () => {
  it("are counted after the first paint, and after the paint following a write", async () => {
    renders.length = 0;
    const engine = await mounted();
    // Before the page's first paint the first screen goes without counts.
    expect(firstPaint.isPainted()).toBe(false);
    expect(screen.getByRole("status").textContent).toBe("0");
    await act(nextPaint);
    expect(screen.getByRole("status").textContent).toBe("1");

    await act(async () => {
      await createTask(engine, { title: "second", projectId: null });
    });
    // The write's own render keeps the old count: recounting waits for the paint.
    expect(renders.at(-1)).toBe(1);
    await act(nextPaint);
    expect(screen.getByRole("status").textContent).toBe("2");
  });

  it("keep up with writes that come faster than frames, and settle on the last", async () => {
    const engine = await mounted();
    const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));
    for (let i = 0; i < 20; i++) {
      await act(async () => {
        await createTask(engine, { title: `t${i}`, projectId: null });
        await sleep(5);
      });
    }
    // A recount landed while the writes went on: later ones did not keep putting it off.
    expect(Number(screen.getByRole("status").textContent)).toBeGreaterThan(1);
    await act(nextPaint);
    expect(screen.getByRole("status").textContent).toBe("21");
  });

  // Last: the page's paint gate stays painted for the rest of this file.
  it("are counted at once on a mount after the page's first paint (the phone's drawer)", async () => {
    firstPaint.painted();
    renders.length = 0;
    await mounted();
    expect(renders[0]).toBe(1);
    expect(screen.getByRole("status").textContent).toBe("1");
  });
});

describe("keepProjectCounts", () => {
  const counts = (inbox: number, projects: [string, number][]) => ({ inbox, today: 0, projects: new Map(projects) });
  it.each<[string, [string, number][], [string, number][], boolean]>([
    ["the same counts", [["a", 1], ["b", 2]], [["b", 2], ["a", 1]], true],
    ["a count moved", [["a", 1]], [["a", 2]], false],
    ["a project gained a count", [["a", 1]], [["a", 1], ["b", 1]], false],
    ["a project lost its count", [["a", 1], ["b", 1]], [["a", 1]], false],
    ["another project in place of one", [["a", 1]], [["b", 1]], false],
  ])("%s", (_name, before, after, kept) => {
    const shown = counts(3, before);
    const next = counts(4, after);
    const out = keepProjectCounts(shown, next);
    expect(out.inbox).toBe(4);
    expect(out.projects === shown.projects).toBe(kept);
    expect([...out.projects].sort()).toEqual([...next.projects].sort());
  });
});
