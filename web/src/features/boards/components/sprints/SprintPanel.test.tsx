// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { setDatePreferences } from "../../../../lib/dates/format";
import { openTestEngine } from "../../../tasks/testing/engine";
import { SPRINT_NOW, sprintOf, writeSprint } from "../../testing/sprints";
import { SprintPanel } from "./SprintPanel";

const TODAY = "2025-03-05";
const ID = "sprint-all-2025-03-03";
beforeAll(() => setDatePreferences({ dateFormat: "iso" }));
afterEach(cleanup);

const settle = () => act(() => new Promise((r) => setTimeout(r, 50)));
const field = (name: string) => screen.getByLabelText(name) as HTMLInputElement;

async function setup() {
  const engine = await openTestEngine({ now: () => SPRINT_NOW });
  const sprint = await writeSprint(engine, ID, { start: "2025-03-03", end: "2025-03-16", name: "Sprint 1" });
  const noop = () => undefined;
  render(
    <MemoryRouter>
      <SprintPanel engine={engine} boardId="all" sprint={sprint} pick={ID} nextSprint={null} anyRunning today={TODAY} onPick={noop} onNew={noop} onComplete={noop} />
    </MemoryRouter>,
  );
  fireEvent.click(screen.getByRole("button", { name: "2025-03-03 – 2025-03-16" }));
  return engine;
}

describe("the sprint panel's dates", () => {
  it("stores a whole date in range and refuses one past the other end or outside the years kept", async () => {
    const engine = await setup();
    const dates = () => [sprintOf(engine, ID).start, sprintOf(engine, ID).end];
    for (const [name, typed, stored] of [
      ["Start date", "2025-03-17", ["2025-03-03", "2025-03-16"]],
      ["Start date", "1999-12-31", ["2025-03-03", "2025-03-16"]],
      ["End date", "2025-03-02", ["2025-03-03", "2025-03-16"]],
      ["End date", "2100-01-01", ["2025-03-03", "2025-03-16"]],
      ["Start date", "2025-03-04", ["2025-03-04", "2025-03-16"]],
      ["End date", "2025-03-20", ["2025-03-04", "2025-03-20"]],
    ] as const) {
      fireEvent.change(field(name), { target: { value: typed } });
      await settle();
      expect(dates(), `${name} ${typed}`).toEqual(stored);
      expect(field(name).getAttribute("aria-invalid"), `${name} ${typed} marked`).toBe((stored as readonly string[]).includes(typed) ? null : "true");
    }
  });

  it("puts the stored date back when a refused one is left", async () => {
    await setup();
    const start = field("Start date");
    fireEvent.change(start, { target: { value: "2025-04-01" } });
    fireEvent.blur(start);
    expect(start.value).toBe("2025-03-03");
    expect(start.getAttribute("aria-invalid")).toBeNull();
  });
});
