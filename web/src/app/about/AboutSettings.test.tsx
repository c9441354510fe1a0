// @vitest-environment jsdom
import { act, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { describe, expect, it } from "vitest";
import { RecordEngine, offlineTransport } from "../../core/data/engine";
import { DEVICE, MemoryStore } from "../../core/data/testSupport";
import { EngineContext } from "../../bindings/engineContext";
import AboutSettings from "./AboutSettings";
import { aboutInSettings } from "./aboutInSettings";
import { InSettings } from "../../features/settings/testing";

const noop = () => undefined;

describe("About settings", () => {
  it.each([
    [false, "· web", "Privacy policy", false],
    [true, "· desktop app", null, true],
  ])("desktop %s: version line, privacy as a link only on the web, updates only on the desktop", async (desktop, suffix, privacyLink, updates) => {
    const engine = await RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);
    render(
      <EngineContext.Provider value={engine}>
        <MemoryRouter>
          <InSettings sections={[aboutInSettings]}>
            <AboutSettings desktop={desktop} online version="1.2.3" openSheet={noop} sendFeedback={noop} />
          </InSettings>
        </MemoryRouter>
      </EngineContext.Provider>,
    );
    expect(screen.getByText(`Hollyvane 1.2.3 ${suffix}`)).toBeTruthy();
    expect(screen.queryByRole("link", { name: "Privacy policy" }) !== null).toBe(privacyLink !== null);
    expect(document.getElementById("settings-updates") !== null).toBe(updates);
    expect(screen.getByRole("switch", { name: "Send error reports" })).toBeTruthy();
  });

  it("getting started: brings a hidden checklist back, points to a shown one, and says when it's all done", async () => {
    const engine = await RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);
    await engine.set("setting", "onboarding", { started: true, dismissed: true, setup_done: true });
    render(
      <EngineContext.Provider value={engine}>
        <MemoryRouter>
          <InSettings sections={[aboutInSettings]}>
            <AboutSettings desktop={false} online version="1.2.3" openSheet={noop} sendFeedback={noop} />
          </InSettings>
        </MemoryRouter>
      </EngineContext.Provider>,
    );
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Show the checklist" })));
    expect(engine.get("setting", "onboarding")?.fields.dismissed).toBe(false);
    expect(await screen.findByText(/The checklist is on/)).toBeTruthy();
    expect(screen.getByRole("link", { name: "Today" }).getAttribute("href")).toBe("/today");
    await act(async () => {
      await engine.set("setting", "onboarding", { did_task: true, did_calendar: true, did_note: true, did_palette: true });
    });
    expect(await screen.findByText("Everything on the checklist is done.")).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Run the setup again" })));
    expect(engine.get("setting", "onboarding")?.fields).toMatchObject({ setup_done: false, setup_step: "google", setup_later: false });
  });
});
