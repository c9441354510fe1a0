// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { EngineContext } from "../../../bindings/engineContext";
import type { RecordEngine } from "../../../core/data/engine";
import type { PurgeItem } from "../../../core/api/service";
import { dismissToast, toastsShown } from "../../../ui/toast";
import { openTestEngine } from "../../tasks/testing/engine";
import { TrashPage } from "./TrashPage";

afterEach(() => {
  cleanup();
  for (const t of toastsShown()) dismissToast(t.id);
  vi.restoreAllMocks();
});

const T = Date.now() - 3_600_000;

async function world(): Promise<RecordEngine> {
  const engine = await openTestEngine();
  await engine.setMany([
    { type: "task", id: "a", fields: { title: "Paint the fence", parent_id: null, deleted_at: T } },
    { type: "task", id: "a1", fields: { title: "Buy paint", parent_id: "a", deleted_at: T } },
    { type: "task", id: "a2", fields: { title: "Sand", parent_id: "a", deleted_at: T } },
    { type: "note", id: "n", fields: { title: "Ideas", deleted_at: T - 1000 } },
  ]);
  // Both deletions have reached the service.
  engine.markCleanInMemory(engine.dirtyCells());
  return engine;
}

function show(engine: RecordEngine, purgeTrash: (items: readonly PurgeItem[] | "expired") => Promise<PurgeItem[]>) {
  vi.spyOn(engine, "sync").mockResolvedValue(undefined);
  vi.spyOn(engine, "requestSync").mockImplementation(() => undefined);
  render(
    <EngineContext.Provider value={engine}>
      <MemoryRouter>
        <TrashPage purge={{ purgeTrash }} />
      </MemoryRouter>
    </EngineContext.Provider>,
  );
}

const titles = () => toastsShown().map((t) => [t.title, t.description ?? ""]);

describe("the trash page", () => {
  it("shows a cascade as one row and restores all three", async () => {
    const engine = await world();
    show(engine, async () => []);
    expect(screen.getByText("2 items")).toBeTruthy();
    const row = screen.getByText("Paint the fence").closest("li")!;
    expect(row.textContent).toContain("Paint the fence (+2 subtasks)");
    await act(async () => {
      fireEvent.click(within(row).getByRole("button", { name: "Restore" }));
    });
    expect(["a", "a1", "a2"].map((id) => engine.get("task", id)!.fields.deleted_at)).toEqual([null, null, null]);
    expect(titles()).toContainEqual(["Restored task", "Paint the fence"]);
    expect(screen.getByText("1 item")).toBeTruthy();
  });

  it("empties the trash with the rows the confirmation counted, not the ones that came after", async () => {
    const engine = await world();
    const purgeTrash = vi.fn(async (items: readonly PurgeItem[] | "expired") => (items === "expired" ? [] : [...items]));
    show(engine, purgeTrash);
    fireEvent.click(screen.getByRole("button", { name: "Empty trash" }));
    expect(screen.getByText("Delete 2 items forever?")).toBeTruthy();
    await act(async () => {
      await engine.set("project", "late", { name: "Late", deleted_at: Date.now() });
      engine.markCleanInMemory(engine.dirtyCells());
    });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Delete forever" }));
    });
    expect(purgeTrash).toHaveBeenCalledWith([
      { type: "task", id: "a" },
      { type: "note", id: "n" },
    ]);
    expect(titles()).toContainEqual(["Trash emptied", ""]);
  });

  it("says nothing was deleted when a deletion has not synced yet", async () => {
    const engine = await world();
    await engine.set("note", "n", { deleted_at: T + 5 });
    const purgeTrash = vi.fn(async () => []);
    show(engine, purgeTrash);
    fireEvent.click(screen.getByRole("button", { name: "Empty trash" }));
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Delete forever" }));
    });
    expect(purgeTrash).not.toHaveBeenCalled();
    const [title, description] = titles().find(([t]) => t === "Couldn’t empty the trash")!;
    expect(title).toBeTruthy();
    expect(description).toMatch(/Nothing was deleted\.$/);
  });

  it("tells when another device restored it first", async () => {
    const engine = await world();
    show(engine, async () => []);
    const row = screen.getByText("Ideas").closest("li")!;
    fireEvent.click(within(row).getByRole("button", { name: "Ideas: more" }));
    fireEvent.click(screen.getByRole("menuitem", { name: /Delete forever/ }));
    expect(screen.getByText("Delete “Ideas” forever?")).toBeTruthy();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Delete forever" }));
    });
    expect(titles()).toContainEqual(["Deleted forever", "Nothing was left to delete: it may have been restored on another device."]);
  });

  it("offline: says restoring still works and offers no deleting", async () => {
    const engine = await world();
    vi.spyOn(navigator, "onLine", "get").mockReturnValue(false);
    show(engine, async () => []);
    expect(screen.getByText("Deleting forever needs a connection. Restoring works offline.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Empty trash" }).hasAttribute("disabled")).toBe(true);
  });

  it("an empty trash says so", async () => {
    const engine = await openTestEngine();
    show(engine, async () => []);
    expect(screen.getByText("Trash is empty")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Empty trash" })).toBeNull();
  });
});
