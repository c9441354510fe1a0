// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { RecordEngine, offlineTransport } from "../../../../core/data/engine";
import { DEVICE, MemoryStore } from "../../../../core/data/testSupport";
import { EngineContext } from "../../../../bindings/engineContext";
import { notesSettings } from "../../model/settings";
import NotesSettings from "./NotesSettings";
import { notesInSettings } from "./notesInSettings";
import { InSettings } from "../../../settings/testing";

const noop = () => undefined;

afterEach(cleanup);

describe("Notes settings", () => {
  it("turns the trash's auto-empty on and marks its row Saved", async () => {
    const engine = await RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);
    render(
      <EngineContext.Provider value={engine}>
        <InSettings sections={[notesInSettings]}>
          <NotesSettings desktop={false} online={false} version={null} openSheet={noop} sendFeedback={noop} />
        </InSettings>
      </EngineContext.Provider>,
    );
    const trash = within(document.getElementById("settings-trash-auto-empty")!);
    expect(notesSettings.get(engine).trashAutoEmpty).toBe(false);
    fireEvent.click(screen.getByRole("switch", { name: "Empty trash automatically after 30 days" }));
    await act(() => new Promise((r) => setTimeout(r, 300)));
    expect(notesSettings.get(engine).trashAutoEmpty).toBe(true);
    expect(trash.getByText("Saved")).toBeTruthy();
  });

  it("offers the server's maximum as the largest attachment and names it in the hint", async () => {
    const engine = await RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);
    await engine.set("setting", "notes", { attachment_max_mb: 300 });
    render(
      <EngineContext.Provider value={engine}>
        <InSettings sections={[notesInSettings]}>
          <NotesSettings desktop={false} online={false} version={null} openSheet={noop} sendFeedback={noop} />
        </InSettings>
      </EngineContext.Provider>,
    );
    const row = within(document.getElementById("settings-attachment-limit")!);
    expect(row.getByText("The server allows up to 1 GB.")).toBeTruthy();
    const options = [...(row.getByRole("combobox", { name: "Largest attachment", hidden: true }) as HTMLSelectElement).options].map((o) => o.text);
    expect(options).toEqual(["10 MB", "25 MB", "100 MB", "250 MB", "300 MB", "500 MB", "1 GB"]);
  });
});
