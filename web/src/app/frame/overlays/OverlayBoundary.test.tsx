// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { ComponentProps } from "react";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { EngineContext } from "../../../bindings/engineContext";
import { FrameEnvContext } from "../../../bindings/env";
import type { RecordEngine } from "../../../core/data";
import { openTestEngine } from "../../../features/tasks/testing/engine";
import { TopBoundary } from "../../boot/TopBoundary";
import { closeNewTask, closePalette, openNewTask, openPalette, overlays } from "../../overlays";
import { AppFrame } from "../AppFrame";
import { AppToaster } from "../AppToaster";
import { setPageCrashReporter } from "../pageErrors";
import { AppRoutes } from "../routes";

// The dialogs fail while rendering when asked to with this text.
const FAILING = "fail while rendering";

vi.mock("../../../features/tasks", async (original) => {
  const tasks = await original<typeof import("../../../features/tasks")>();
  function NewTaskDialog(props: ComponentProps<typeof tasks.NewTaskDialog>) {
    if (props.initialText === FAILING) throw new Error("the dialog broke");
    return <tasks.NewTaskDialog {...props} />;
  }
  return { ...tasks, NewTaskDialog };
});

vi.mock("../../../features/palette", async (original) => {
  const palette = await original<typeof import("../../../features/palette")>();
  function CommandPalette(props: ComponentProps<typeof palette.CommandPalette>) {
    if (props.page === "size") throw new Error("the palette broke");
    return <palette.CommandPalette {...props} />;
  }
  return { ...palette, CommandPalette };
});

afterEach(() => {
  act(() => {
    closeNewTask();
    closePalette();
  });
  cleanup();
  setPageCrashReporter(null);
  vi.restoreAllMocks();
});

function renderApp(engine: RecordEngine) {
  render(
    <TopBoundary>
      <EngineContext.Provider value={engine}>
        <FrameEnvContext.Provider value={{ me: null, desktop: null }}>
          <MemoryRouter initialEntries={["/today"]}>
            <AppFrame>
              <AppRoutes />
            </AppFrame>
            <AppToaster />
          </MemoryRouter>
        </FrameEnvContext.Provider>
      </EngineContext.Provider>
    </TopBoundary>,
  );
}

describe("an overlay that fails while rendering", () => {
  it.each([
    ["the new-task dialog", () => openNewTask(FAILING), () => overlays().newTask, "the dialog broke"],
    ["the palette", () => openPalette("size"), () => overlays().palette, "the palette broke"],
  ])("%s closes and says so, reported, while the page keeps its unsaved text", async (_name, open, request, message) => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const reported: unknown[] = [];
    setPageCrashReporter((error, detail) => reported.push([(error as Error).message, typeof detail.componentStack]));
    const engine = await openTestEngine();
    renderApp(engine);
    expect(await screen.findByRole("heading", { name: "Today" })).toBeTruthy();
    const draft = screen.getByRole("combobox", { name: "Add a task" }) as HTMLInputElement;
    fireEvent.change(draft, { target: { value: "Call the plumber" } });

    act(() => open());

    expect(await screen.findByText("Something went wrong, so that closed")).toBeTruthy();
    expect(screen.getByText("Your data is safe, and the page is as you left it.")).toBeTruthy();
    expect(reported).toEqual([[message, "string"]]);
    expect(request()).toBeNull();
    expect(screen.getByRole("heading", { name: "Today" })).toBeTruthy();
    expect(screen.getByRole("combobox", { name: "Add a task" })).toBe(draft);
    expect(draft.value).toBe("Call the plumber");
    expect(screen.queryByText("Hollyvane ran into a problem")).toBeNull();
  });

  it("opens again as usual afterwards", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const engine = await openTestEngine();
    renderApp(engine);
    await screen.findByRole("heading", { name: "Today" });
    act(() => openNewTask(FAILING));
    expect(overlays().newTask).toBeNull();
    act(() => openNewTask("Water plants"));
    const dialog = await screen.findByRole("dialog", { name: "New task" });
    expect((dialog.querySelector("input, textarea") as HTMLInputElement).value).toBe("Water plants");
  });
});
