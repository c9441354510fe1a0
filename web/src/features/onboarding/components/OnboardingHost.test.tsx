// @vitest-environment jsdom
// The onboarding host and the checklist over a test engine: the setup
// dialog's pause and resume, /capture, the palette item, and the one-time
// "That's the basics".
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EngineContext } from "../../../bindings/engineContext";
import { FrameEnvContext } from "../../../bindings/env";
import type { RecordEngine } from "../../../core/data/engine";
import { Toaster } from "../../../ui";
import { dismissToast, toastsShown } from "../../../ui/toast";
import { openTestEngine } from "../../tasks/testing/engine";
import { onboardingState } from "../model/onboarding";
import { ChecklistCard } from "./ChecklistCard";
import { OnboardingHost } from "./OnboardingHost";

let engine: RecordEngine;
beforeEach(async () => {
  engine = await openTestEngine();
});
afterEach(() => {
  cleanup();
  for (const t of toastsShown()) dismissToast(t.id);
});

interface AdhdPort {
  switchAdhd: (on: boolean) => Promise<void>;
  welcomeAdhd: (first: boolean) => void;
}

function show(pathname = "/today", paletteOpen = false, openPalette = vi.fn(), adhd?: AdhdPort) {
  const tree = (path: string, palette: boolean) => (
    <EngineContext.Provider value={engine}>
      <FrameEnvContext.Provider value={{ me: null, desktop: null }}>
        <MemoryRouter initialEntries={[path]}>
          <OnboardingHost pathname={path} paletteOpen={palette} openPalette={openPalette} openNewTask={vi.fn()} {...(adhd ?? {})} />
          <ChecklistCard />
          <Toaster />
        </MemoryRouter>
      </FrameEnvContext.Provider>
    </EngineContext.Provider>
  );
  const view = render(tree(pathname, paletteOpen));
  return { rerender: (path: string, palette: boolean) => view.rerender(tree(path, palette)), openPalette };
}

const settle = () => act(async () => new Promise((r) => setTimeout(r, 300)));

describe("the setup dialog", () => {
  it("pauses on “Finish later”, and “Resume” reopens the same step", async () => {
    await engine.set("setting", "onboarding", { setup_step: "project", started: true });
    show();
    await settle();
    expect(screen.getByText("Step 2 of 3")).toBeTruthy();
    expect(document.documentElement.hasAttribute("data-welcome")).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Finish later" }));
    await settle();
    expect(screen.queryByText("Step 2 of 3")).toBeNull();
    expect(screen.getByText("Setup paused")).toBeTruthy();
    expect(screen.getByText(/Setup is paused at step 2 of 3/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Resume" }));
    await settle();
    expect(screen.getByText("Step 2 of 3")).toBeTruthy();
  });

  it("stays closed on /capture and returns when leaving it", async () => {
    await engine.set("setting", "onboarding", { setup_step: "google", started: true });
    const { rerender } = show("/capture");
    await settle();
    expect(screen.queryByRole("dialog", { name: "Set up Hollyvane" })).toBeNull();
    rerender("/today", false);
    await settle();
    expect(screen.getByRole("dialog", { name: "Set up Hollyvane" })).toBeTruthy();
  });

  it("creates the first project, then finishes on the last step", async () => {
    await engine.set("setting", "onboarding", { setup_step: "project", started: true });
    show();
    await settle();
    const create = () => screen.getByRole("button", { name: "Create project" }) as HTMLButtonElement;
    expect(create().disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: "Thesis" } });
    expect(screen.getByRole("radio", { name: "Blue" }).getAttribute("aria-checked")).toBe("true");
    fireEvent.click(screen.getByRole("radio", { name: "Teal" }));
    fireEvent.click(screen.getByRole("radio", { name: "P2" }));
    fireEvent.click(create());
    await settle();
    expect(engine.all("project").map((p) => [p.fields.name, p.fields.color, p.fields.default_priority])).toEqual([["Thesis", "#12857a", 2]]);
    expect(screen.getByText("Step 3 of 3")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Done" }));
    await settle();
    expect(onboardingState(engine)).toMatchObject({ setupDone: true, setupStep: null, started: true });
    expect(screen.getByText("Getting started")).toBeTruthy();
  });

  it("turns ADHD mode on through the frame's switch, and welcomes to it once the setup is done", async () => {
    await engine.set("setting", "onboarding", { setup_step: "adhd", started: true });
    const switched: boolean[] = [];
    const welcomed: boolean[] = [];
    show("/today", false, vi.fn(), {
      switchAdhd: async (on) => {
        switched.push(on);
        await engine.set("setting", "adhd", { enabled: on });
      },
      welcomeAdhd: (first) => void welcomed.push(first),
    });
    await settle();
    fireEvent.click(screen.getByRole("switch", { name: "Turn on ADHD mode" }));
    await settle();
    expect(switched).toEqual([true]);
    expect(welcomed).toEqual([]);
    fireEvent.click(screen.getByRole("button", { name: "Done" }));
    await settle();
    expect(welcomed).toEqual([true]);
    expect(onboardingState(engine)).toMatchObject({ setupDone: true });
  });

  it("finishes without the welcome while ADHD mode is off", async () => {
    await engine.set("setting", "onboarding", { setup_step: "adhd", started: true });
    const welcomed: boolean[] = [];
    show("/today", false, vi.fn(), { switchAdhd: async () => undefined, welcomeAdhd: (first) => void welcomed.push(first) });
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Done" }));
    await settle();
    expect(welcomed).toEqual([]);
  });
});

describe("the checklist", () => {
  it.each([
    ["Win32", "Try Ctrl K"],
    ["MacIntel", "Try ⌘ K"],
  ])("names the palette item by the key cap on %s", async (platform, title) => {
    vi.spyOn(navigator, "platform", "get").mockReturnValue(platform);
    try {
      await engine.set("setting", "onboarding", { started: true, setup_done: true });
      show();
      await settle();
      expect(document.querySelector('[data-item="palette"] .checklist__item-title')?.textContent).toBe(title);
    } finally {
      vi.restoreAllMocks();
    }
  });

  it("ticks the palette item when the palette opens", async () => {
    await engine.set("setting", "onboarding", { started: true, setup_done: true });
    const { rerender } = show();
    await settle();
    expect(screen.getByText("0 of 4")).toBeTruthy();
    rerender("/today", true);
    await settle();
    expect(onboardingState(engine).did.has("palette")).toBe(true);
    expect(screen.getByText("1 of 4")).toBeTruthy();
  });

  it("says “That’s the basics” once when finished here, and nothing for one complete at start", async () => {
    await engine.set("setting", "onboarding", { started: true, setup_done: true, did_task: true, did_calendar: true, did_note: true });
    show();
    await settle();
    await engine.set("setting", "onboarding", { did_palette: true });
    await settle();
    expect(screen.getAllByText("That’s the basics")).toHaveLength(1);
    expect(onboardingState(engine).dismissed).toBe(true);
    cleanup();
    for (const t of toastsShown()) dismissToast(t.id);

    const other = await openTestEngine();
    engine = other;
    await engine.set("setting", "onboarding", { started: true, setup_done: true, did_task: true, did_calendar: true, did_note: true, did_palette: true });
    show();
    await settle();
    expect(screen.queryByText("That’s the basics")).toBeNull();
    expect(onboardingState(engine).dismissed).toBe(true);
  });
});
