// @vitest-environment jsdom
import { act, cleanup, render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { EngineContext } from "../../../bindings/engineContext";
import { createProject, createTask } from "../../../features/tasks";
import { openTestEngine } from "../../../features/tasks/testing/engine";
import { ProjectList } from "./ProjectList";

// Every project row asks for the calendars once per render: the count of
// those calls is the count of row renders.
const rowRenders = vi.hoisted(() => ({ n: 0 }));
vi.mock("../../../features/calendar", async (original) => {
  const real = await original<typeof import("../../../features/calendar")>();
  return {
    ...real,
    useCalendars: () => {
      rowRenders.n++;
      return [];
    },
  };
});

afterEach(cleanup);

async function mounted() {
  const engine = await openTestEngine();
  const ids = [await createProject(engine, "Garden"), await createProject(engine, "House"), await createProject(engine, "Work")];
  const scrollBox = { current: null };
  const tree = (counts: ReadonlyMap<string, number>) => (
    <MemoryRouter initialEntries={["/inbox"]}>
      <EngineContext.Provider value={engine}>
        <ProjectList counts={counts} scrollBox={scrollBox} />
      </EngineContext.Provider>
    </MemoryRouter>
  );
  const view = render(tree(new Map([[ids[0]!, 1]])));
  return { engine, ids, rerender: (counts: ReadonlyMap<string, number>) => view.rerender(tree(counts)) };
}

describe("the navigation's project rows", () => {
  it("redraw only the row whose project or count changed", async () => {
    const { engine, ids, rerender } = await mounted();
    expect(screen.getAllByRole("listitem").map((li) => li.textContent)).toEqual(["Garden1", "House", "Work"]);
    rowRenders.n = 0;

    // A write that touches no project redraws no row.
    await act(async () => {
      await createTask(engine, { title: "Weed the beds", projectId: null });
    });
    expect(rowRenders.n).toBe(0);

    // A renamed project redraws its own row only.
    await act(() => engine.set("project", ids[1]!, { name: "Home" }));
    expect(rowRenders.n).toBe(1);
    expect(screen.getAllByRole("listitem").map((li) => li.textContent)).toEqual(["Garden1", "Home", "Work"]);

    // New counts redraw the rows whose count moved.
    rowRenders.n = 0;
    act(() => rerender(new Map([[ids[0]!, 1], [ids[2]!, 4]])));
    expect(rowRenders.n).toBe(1);
    expect(screen.getByLabelText("4 open")).toBeTruthy();
  });
});
