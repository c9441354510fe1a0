// @vitest-environment jsdom
// The overlay: no dialog for the first ledger it sees, one dialog when
// several levels arrive at once, a rank reward claimed from it, and a
// defeated boss whose title opens the task.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EngineContext } from "../../../bindings/engineContext";
import { removeKey, scopedKey } from "../../../core/storage";
import { manualClock, openTestEngine } from "../../tasks/testing/engine";
import { dismissToast, toastsShown } from "../../../ui/toast";
import { adhdSection } from "../model/settings";
import { createReward } from "../model/rewards";
import { readRedemptions } from "../model/records";
import { setTaskFramePort } from "../../tasks";
import { GameOverlay } from "./GameOverlay";

const T0 = new Date(2026, 2, 10, 12).getTime();

beforeEach(() => {
  removeKey(scopedKey("adhd.seenLevel"));
  vi.stubGlobal("matchMedia", () => ({ matches: true, addEventListener: () => undefined, removeEventListener: () => undefined }));
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  for (const t of toastsShown()) dismissToast(t.id);
});

async function setup() {
  const engine = await openTestEngine({ now: manualClock(T0).now });
  await adhdSection.set(engine, { enabled: true, epoch: T0 - 86400000 });
  await engine.set("project", "p", { name: "Work", created_at: 1, deleted_at: null });
  const view = render(
    <EngineContext.Provider value={engine}>
      <MemoryRouter>
        <GameOverlay enabled epoch={T0 - 86400000} />
      </MemoryRouter>
    </EngineContext.Provider>,
  );
  return { engine, view };
}

async function complete(engine: Awaited<ReturnType<typeof openTestEngine>>, n: number, effort = "xl") {
  const writes = Array.from({ length: n }, (_, i) => ({
    type: "task",
    id: `t${Math.random().toString(36).slice(2)}${i}`,
    fields: { title: "Big", project_id: "p", effort, done: true, done_at: T0 - 1000 - i, created_at: T0 - 2000, deleted_at: null },
  }));
  await act(async () => {
    await engine.setMany(writes);
    await new Promise((r) => setTimeout(r, 300));
  });
}

describe("game overlay", () => {
  it("stays quiet on the first ledger, then shows one dialog for a jump of several levels", async () => {
    const { engine } = await setup();
    await act(async () => new Promise((r) => setTimeout(r, 50)));
    expect(screen.queryByRole("dialog")).toBeNull();
    await complete(engine, 8);
    const dialogs = screen.getAllByRole("dialog");
    expect(dialogs).toHaveLength(1);
    expect(dialogs[0]!.textContent).toMatch(/up from level 1/);
  });

  it("offers a rank's rewards on a rank-up and claims one as an undoable action", async () => {
    const { engine } = await setup();
    await createReward(engine, { name: "Spa day", emoji: "🛁", unlockRank: 1 });
    await act(async () => new Promise((r) => setTimeout(r, 50)));
    await complete(engine, 20);
    expect(screen.getByRole("dialog", { name: "New rank: Stone" })).toBeTruthy();
    expect(screen.getByText("Spa day")).toBeTruthy();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Claim" }));
      await new Promise((r) => setTimeout(r, 50));
    });
    expect(readRedemptions(engine).map((r) => [r.name, r.cost])).toEqual([["Spa day", 0]]);
  });
  it("celebrates a boss beaten now and opens its task from the title", async () => {
    const opened: string[] = [];
    const remove = setTaskFramePort({ openTask: (id) => opened.push(id) });
    const { engine } = await setup();
    await engine.set("task", "boss", { title: "Taxes", project_id: "p", boss_week: "2026-03-09", created_at: T0 - 2000, deleted_at: null, done: false });
    await engine.set("task", "s1", { title: "Forms", parent_id: "boss", project_id: "p", done: true, done_at: T0 - 500, created_at: T0 - 2000, deleted_at: null });
    await act(async () => new Promise((r) => setTimeout(r, 50)));
    await act(async () => {
      await engine.set("task", "boss", { done: true, done_at: T0 });
      await new Promise((r) => setTimeout(r, 300));
    });
    const dialog = screen.getByRole("dialog", { name: "Boss defeated" });
    expect(dialog.textContent).toMatch(/1 hits · 0 HP left/);
    expect(dialog.textContent).toMatch(/\+50 🪙/);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Taxes" }));
      await new Promise((r) => setTimeout(r, 50));
    });
    expect(opened).toEqual(["boss"]);
    expect(screen.queryByRole("dialog", { name: "Boss defeated" })).toBeNull();
    remove();
  });
});
