// @vitest-environment jsdom
import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { RecordEngine, offlineTransport } from "../../../../core/data/engine";
import { DEVICE, MemoryStore } from "../../../../core/data/testSupport";
import { EngineContext } from "../../../../bindings/engineContext";
import AboutSettings from "./AboutSettings";

const noop = () => undefined;

describe("About settings", () => {
  it.each([
    [false, "· web", "Privacy policy", false],
    [true, "· desktop app", null, true],
  ])("desktop %s: version line, privacy as a link only on the web, updates only on the desktop", async (desktop, suffix, privacyLink, updates) => {
    const engine = await RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);
    render(
      <EngineContext.Provider value={engine}>
        <AboutSettings desktop={desktop} online version="1.2.3" openSheet={noop} sendFeedback={noop} />
      </EngineContext.Provider>,
    );
    expect(screen.getByText(`Hollyvane 1.2.3 ${suffix}`)).toBeTruthy();
    expect(screen.queryByRole("link", { name: "Privacy policy" }) !== null).toBe(privacyLink !== null);
    expect(document.getElementById("settings-updates") !== null).toBe(updates);
    expect(screen.getByRole("switch", { name: "Send error reports" })).toBeTruthy();
  });
});
