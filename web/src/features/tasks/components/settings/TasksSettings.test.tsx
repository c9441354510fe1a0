// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { EngineContext } from "../../../../bindings/engineContext";
import { taskSettingsSection } from "../../model/records/settings";
import { openTestEngine } from "../../testing/engine";
import TasksSettings from "./TasksSettings";
import { tasksInSettings } from "./tasksInSettings";
import { InSettings } from "../../../settings/testing";


afterEach(cleanup);

describe("Tasks settings", () => {
  it("picks the default priority among options marked with their priority colours", async () => {
    const engine = await openTestEngine();
    render(
      <EngineContext.Provider value={engine}>
        <InSettings sections={[tasksInSettings]}>
          <TasksSettings />
        </InSettings>
      </EngineContext.Provider>,
    );
    const group = within(screen.getByRole("radiogroup", { name: "Default priority" }));
    const options = group.getAllByRole("radio");
    expect(options.map((o) => o.textContent)).toEqual(["P1 !!", "P2 !", "P3", "None"]);
    expect(options.map((o) => (o.querySelector(".settings-dot") as HTMLElement).style.background)).toEqual(["var(--color-p1)", "var(--color-p2)", "var(--color-p3)", "var(--color-muted)"]);
    fireEvent.click(group.getByRole("radio", { name: "P2 !" }));
    await act(() => new Promise((r) => setTimeout(r, 100)));
    expect(taskSettingsSection.get(engine).defaultPriority).toBe(2);
    expect(group.getByRole("radio", { name: "P2 !" }).getAttribute("aria-checked")).toBe("true");
  });
});
