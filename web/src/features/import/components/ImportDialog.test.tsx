// @vitest-environment jsdom
// The wizard's file step taking a dropped folder: the folder is walked into
// its files, read as a vault, and a file that couldn't be read is listed
// under "Left out"; an undo that fails says so. (Node's File: jsdom's can't
// give its bytes.)
import { File as NodeFile } from "node:buffer";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { BodiesContext } from "../../../bindings/bodiesContext";
import { EngineContext } from "../../../bindings/engineContext";
import type { DocSync } from "../../../core/bodies/docSync";
import type { RecordEngine } from "../../../core/data/engine";
import { dismissToast, toastsShown } from "../../../ui/toast";
import { openTestEngine } from "../../tasks/testing/engine";
import type { ImportSourceId } from "../model/bundle";
import type { DropEntry } from "../model/droppedFiles";
import { FailingStore } from "../testing/failingStore";
import ImportDialog from "./ImportDialog";

beforeEach(() => {
  vi.stubGlobal("matchMedia", () => ({ matches: false, addEventListener: () => undefined, removeEventListener: () => undefined }));
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  for (const t of toastsShown()) dismissToast(t.id);
});

function renderDialog(engine: RecordEngine, source: ImportSourceId): void {
  render(
    <MemoryRouter>
      <EngineContext.Provider value={engine}>
        {/* Note bodies are written only by an import that has notes, which these tests don't run. */}
        <BodiesContext.Provider value={{ subscribe: () => () => undefined, version: 0 } as unknown as DocSync}>
          <ImportDialog source={source} />
        </BodiesContext.Provider>
      </EngineContext.Provider>
    </MemoryRouter>,
  );
}

const file = (fullPath: string, text: string | null): DropEntry => ({
  isFile: true,
  isDirectory: false,
  name: fullPath.slice(fullPath.lastIndexOf("/") + 1),
  fullPath,
  file: (ok, fail) => (text === null ? fail?.(new Error("gone")) : ok(new NodeFile([text], fullPath.slice(fullPath.lastIndexOf("/") + 1)) as unknown as File)),
});
const folder = (fullPath: string, children: DropEntry[]): DropEntry => ({
  isFile: false,
  isDirectory: true,
  name: fullPath.slice(fullPath.lastIndexOf("/") + 1),
  fullPath,
  createReader: () => {
    let given = false;
    return { readEntries: (ok) => ok(given ? [] : ((given = true), children)) };
  },
});

describe("the import dialog's file step", () => {
  it("reads a dropped vault folder and lists the file it couldn't read", async () => {
    renderDialog(await openTestEngine(), "obsidian");
    const vault = folder("/Vault", [file("/Vault/Home.md", "# Home\n\n- [ ] Call Ann"), folder("/Vault/people", [file("/Vault/people/Ann.md", "Hi"), file("/Vault/people/Bo.md", null)])]);
    const items = [{ kind: "file", webkitGetAsEntry: () => vault }];
    fireEvent.drop(document.querySelector(".import-drop")!, { dataTransfer: { items, files: [] } });
    await screen.findByText((_, el) => el?.tagName === "P" && el.textContent === "Read Vault/: 1 task and 2 notes.");
    expect(screen.getByText("1 file — couldn’t be read from the folder")).toBeTruthy();
  });
});

describe("the import dialog's file step with a .tgz", () => {
  it("calls a damaged one a file it couldn't open, not one too large", async () => {
    renderDialog(await openTestEngine(), "google-tasks");
    const damaged = new Uint8Array([31, 139, 8, 0, 0, 0, 0, 0, 0, 3, 0x07, 0, 0, 0, 0]);
    fireEvent.change(screen.getByTestId("import-file"), { target: { files: [new NodeFile([damaged], "takeout.tgz")] } });
    await screen.findByText("Couldn’t import this. Hollyvane couldn’t open this file. If it’s a ZIP, it may be incomplete: try downloading it again.");
  });
});

/** Imports a small Todoist CSV through the wizard onto a store that can be made to fail. */
async function importGarden(): Promise<FailingStore> {
  const store = new FailingStore();
  renderDialog(await openTestEngine({ store }), "todoist");
  const csv = "TYPE,CONTENT,PRIORITY,INDENT\r\ntask,Water the beds,4,1";
  fireEvent.change(screen.getByTestId("import-file"), { target: { files: [new NodeFile([csv], "Garden.csv")] } });
  fireEvent.click(await screen.findByRole("button", { name: "Next" }));
  fireEvent.click(await screen.findByRole("button", { name: "Import" }));
  await screen.findByText("Imported from Todoist.", { exact: false });
  return store;
}

const undoFailure = () => toastsShown().find((t) => t.title === "Couldn’t undo the import");

describe("undoing an import", () => {
  it("says so when the dialog's undo fails, and offers it again", async () => {
    const store = await importGarden();
    store.failing = true;
    fireEvent.click(screen.getByRole("button", { name: "Undo import" }));
    await waitFor(() => expect(undoFailure()).toMatchObject({ description: "The disk is full", tone: "danger" }));
    expect(screen.queryByText("Import undone.", { exact: false })).toBeNull();
    expect(screen.getByRole("button", { name: "Undo import" })).toBeTruthy();
  });

  it("says so when the undo of the notice left on closing fails", async () => {
    const store = await importGarden();
    fireEvent.click(screen.getByRole("button", { name: "Done" }));
    const notice = toastsShown().find((t) => t.title === "Imported from Todoist");
    store.failing = true;
    notice!.action!.run();
    await waitFor(() => expect(undoFailure()).toMatchObject({ description: "The disk is full", tone: "danger" }));
  });
});
