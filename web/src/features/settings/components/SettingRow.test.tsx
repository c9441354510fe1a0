// @vitest-environment jsdom
import { act, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { RecordEngine, offlineTransport } from "../../../core/data/engine";
import { DEVICE, MemoryStore } from "../../../core/data/testSupport";
import { EngineContext } from "../../../bindings/engineContext";
import { useSettings } from "../../../bindings/settings";
import { boolField, intField, settingsSection } from "../../../core/data/settings";
import type { ReactNode } from "react";
import { settingsRegistry, SettingsRegistryContext, type SettingsContribution } from "./registry";
import { RowTargetContext } from "./rowContext";
import { rowFields } from "./rowFields";
import { MoreOptions, SAVED_MS, RING_MS, SettingRow } from "./SettingRow";
import { fireEvent } from "@testing-library/react";

afterEach(() => vi.useRealTimers());

// A section of its own: a switch and a number in one settings group.
const lists = settingsSection<{ completeChildren: boolean; keepDays: number }>(
  "lists",
  { completeChildren: true, keepDays: 7 },
  { completeChildren: ["complete_children", boolField], keepDays: ["keep_days", intField(1, 30)] },
);
const SECTION: SettingsContribution = {
  section: { id: "lists", title: "Lists", blurb: "How lists behave.", icon: "task", group: "app" },
  rows: [
    { id: "subtasks", label: "Subtasks", keywords: "subtasks children", fields: { group: "lists", names: ["completeChildren"] } },
    { id: "backup-interval", label: "Backups", keywords: "backups interval", fields: { group: "lists", names: ["keepDays"] } },
  ],
  page: () => null,
};
const REGISTRY = settingsRegistry([SECTION]);
const inSection = (children: ReactNode) => <SettingsRegistryContext.Provider value={REGISTRY}>{children}</SettingsRegistryContext.Provider>;

function SubtasksRow() {
  const [values, set] = useSettings(lists);
  return (
    <SettingRow id="subtasks" {...rowFields(lists, values, set)}>
      <input type="checkbox" aria-label="subtasks" readOnly checked={values.completeChildren} />
    </SettingRow>
  );
}

describe("SettingRow", () => {
  it("shows Saved when the stored value changes, also from elsewhere, never on the first render", async () => {
    vi.useFakeTimers();
    const engine = await RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);
    render(
      <EngineContext.Provider value={engine}>{inSection(<SubtasksRow />)}</EngineContext.Provider>,
    );
    expect(screen.queryByText("Saved")).toBeNull();
    // A write that did not come from this row's control, as a synced change would arrive.
    await act(async () => {
      await lists.set(engine, { completeChildren: false });
      await vi.advanceTimersByTimeAsync(300);
    });
    expect(screen.getByText("Saved")).toBeTruthy();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(SAVED_MS);
    });
    expect(screen.queryByText("Saved")).toBeNull();
  });

  it("offers Reset to default only while the values differ from the defaults, and resets them", async () => {
    const engine = await RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);
    render(
      <EngineContext.Provider value={engine}>{inSection(<SubtasksRow />)}</EngineContext.Provider>,
    );
    expect(screen.queryByRole("button", { name: "Subtasks options" })).toBeNull();
    await act(async () => {
      await lists.set(engine, { completeChildren: false });
      await new Promise((r) => setTimeout(r, 300));
    });
    fireEvent.click(screen.getByRole("button", { name: "Subtasks options" }));
    await act(async () => {
      fireEvent.click(await screen.findByRole("menuitem", { name: /Reset to default/ }));
      await new Promise((r) => setTimeout(r, 300));
    });
    expect(lists.get(engine).completeChildren).toBe(true);
    expect(screen.queryByRole("button", { name: "Subtasks options" })).toBeNull();
  });

  it("refuses a row that isn't in the index", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => render(inSection(<SettingRow id="nope">x</SettingRow>))).toThrow('Settings row "nope" isn\'t in sections');
  });

  it("opens More options for a linked row inside it, focuses its control and rings it for a while", async () => {
    vi.useFakeTimers();
    render(
      inSection(
        <RowTargetContext.Provider value={{ id: "backup-interval", serial: "k1" }}>
          <MoreOptions>
            <SettingRow id="backup-interval">
              <select aria-label="Back up every" />
            </SettingRow>
          </MoreOptions>
        </RowTargetContext.Provider>,
      ),
    );
    expect(screen.getByRole("button", { name: "Fewer options" })).toBeTruthy();
    const row = document.getElementById("settings-backup-interval")!;
    expect(row.className).toContain("is-ringing");
    await act(async () => {
      await vi.advanceTimersByTimeAsync(60);
    });
    expect(document.activeElement).toBe(screen.getByRole("combobox", { name: "Back up every" }));
    await act(async () => {
      await vi.advanceTimersByTimeAsync(RING_MS);
    });
    expect(row.className).not.toContain("is-ringing");
  });
});
