// @vitest-environment jsdom
// The floating timer and the notification row in the page: the running
// form with its clock and root flag, the paused form, nothing while hidden,
// and the notification row by permission state.
import { act, cleanup, render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EngineContext } from "../../../bindings/engineContext";
import { removeKey, deviceKey, DEVICE_KEYS } from "../../../core/storage";
import { startSession } from "../../progress";
import { manualClock, openTestEngine } from "../../tasks/testing/engine";
import { focusStore, setPaused } from "./focusStore";
import { NotifyRow } from "./NotifyRow";
import { raiseNotice } from "./notify";
import { TimerPill } from "./TimerPill";

const T0 = Date.UTC(2026, 2, 10, 9);

beforeEach(() => {
  vi.stubGlobal("matchMedia", () => ({ matches: false, addEventListener: () => undefined, removeEventListener: () => undefined }));
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  setPaused(null);
  focusStore.update((s) => ({ ...s, whatNext: false }));
  removeKey(deviceKey(DEVICE_KEYS.notifyAsked));
});

async function mount(shown = true) {
  const clock = manualClock(T0);
  const engine = await openTestEngine({ now: clock.now });
  await engine.set("task", "t", { title: "Write report", done: false, order: "V" });
  const view = render(
    <EngineContext.Provider value={engine}>
      <MemoryRouter>
        <TimerPill shown={shown} />
      </MemoryRouter>
    </EngineContext.Provider>,
  );
  return { engine, clock, view };
}

const settle = () => act(() => new Promise((r) => setTimeout(r, 300)));

describe("the floating timer", () => {
  it("shows a running focus with its task and time left, and flags the root", async () => {
    const { engine } = await mount();
    expect(document.querySelector("[data-timer-pill]")).toBeNull();
    await act(() => startSession(engine, { taskId: "t", kind: "focus" }).then(() => undefined));
    await settle();
    const pill = document.querySelector("[data-timer-pill='running']")!;
    expect(pill.textContent).toContain("Write report");
    expect(screen.getByLabelText("25:00 left")).toBeTruthy();
    expect(screen.getByTitle("Open “Write report”")).toBeTruthy();
    expect(document.documentElement.hasAttribute("data-timer")).toBe(true);
  });

  it("shows a paused timer with Resume, and nothing while the page has no room for it", async () => {
    setPaused({ kind: "focus", taskId: "t", remainingMs: 450_000, plannedMs: 1_500_000, at: T0 - 1 });
    const { view } = await mount();
    expect(document.querySelector("[data-timer-pill='paused']")?.textContent).toContain("Paused · Focus");
    expect(screen.getByText("7:30")).toBeTruthy();
    view.unmount();
    await mount(false);
    expect(document.querySelector("[data-timer-pill]")).toBeNull();
    expect(document.documentElement.hasAttribute("data-timer")).toBe(false);
  });
});

describe("timer notifications", () => {
  function stubNotification(permission: string) {
    const made: string[] = [];
    const N = Object.assign(
      function (this: object, title: string) {
        made.push(title);
      } as unknown as typeof Notification,
      { permission, requestPermission: vi.fn(async () => "granted") },
    );
    vi.stubGlobal("Notification", N);
    return made;
  }

  it.each([
    ["granted", "On, while Hollyvane isn’t in view."],
    ["denied", "Blocked in the browser’s site settings; the app still tells you."],
  ])("the settings row reads %s as %s", async (permission, text) => {
    stubNotification(permission);
    render(
      <EngineContext.Provider value={await openTestEngine()}>
        <NotifyRow />
      </EngineContext.Provider>,
    );
    expect(screen.getByText(text)).toBeTruthy();
  });

  it("offers to ask while the browser hasn't been asked", async () => {
    stubNotification("default");
    render(
      <EngineContext.Provider value={await openTestEngine()}>
        <NotifyRow />
      </EngineContext.Provider>,
    );
    expect(screen.getByRole("button", { name: "Allow notifications" })).toBeTruthy();
  });

  it("raises a notice only while the page is out of view", () => {
    const made = stubNotification("granted");
    const focused = vi.spyOn(document, "hasFocus").mockReturnValue(true);
    raiseNotice("Focus block done. Nice work.", "Focus", "k");
    expect(made).toEqual([]);
    focused.mockReturnValue(false);
    raiseNotice("Focus block done. Nice work.", "Focus", "k");
    expect(made).toEqual(["Focus block done. Nice work."]);
  });
});
