// @vitest-environment jsdom
// Settings → Import removing a past import: when its records can't be
// moved to the Trash, or back out again, the page says so.
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EngineContext } from "../../../bindings/engineContext";
import { dismissToast, toastsShown } from "../../../ui/toast";
import { openTestEngine } from "../../tasks/testing/engine";
import { emptyBundle, MemoryTargets, runWith, task } from "../testing/bundles";
import { FailingStore } from "../testing/failingStore";
import { defaultImportTarget } from "../model/engine/plan";
import { InSettings } from "../../settings/testing";
import ImportSettings from "./ImportSettings";
import { importInSettings } from "./importInSettings";

beforeEach(() => {
  vi.stubGlobal("matchMedia", () => ({ matches: false, addEventListener: () => undefined, removeEventListener: () => undefined }));
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  for (const t of toastsShown()) dismissToast(t.id);
});

async function pageWithAnImport(): Promise<FailingStore> {
  const store = new FailingStore();
  const engine = await openTestEngine({ store });
  const bundle = emptyBundle("todoist");
  bundle.projects.push({ key: "garden", name: "Garden", sections: [] });
  bundle.tasks.push(task({ key: "water", title: "Water the beds", projectKey: "garden" }));
  await runWith(engine, bundle, defaultImportTarget(engine, bundle), new MemoryTargets(), { today: "2026-05-06", tz: "UTC" });
  render(
    <EngineContext.Provider value={engine}>
      <MemoryRouter>
        <InSettings sections={[importInSettings]}>
          <ImportSettings />
        </InSettings>
      </MemoryRouter>
    </EngineContext.Provider>,
  );
  return store;
}

const toastTitled = (title: string) => toastsShown().find((t) => t.title === title);

async function remove(): Promise<void> {
  fireEvent.click(await screen.findByRole("button", { name: "Remove…" }));
  fireEvent.click(screen.getByRole("button", { name: "Remove" }));
}

describe("removing a past import", () => {
  it("says so when its records can't go to the Trash", async () => {
    const store = await pageWithAnImport();
    store.failing = true;
    await remove();
    await waitFor(() => expect(toastTitled("Couldn’t remove the import")).toMatchObject({ description: "The disk is full", tone: "danger" }));
    expect(toastTitled("Import removed")).toBeUndefined();
  });

  it("says so when undoing the removal fails", async () => {
    const store = await pageWithAnImport();
    await remove();
    await waitFor(() => expect(toastTitled("Import removed")).toBeDefined());
    store.failing = true;
    toastTitled("Import removed")!.action!.run();
    await waitFor(() => expect(toastTitled("Couldn’t undo the removal")).toMatchObject({ description: "The disk is full", tone: "danger" }));
  });
});
