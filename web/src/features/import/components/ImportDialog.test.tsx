// @vitest-environment jsdom
// The wizard's file step taking a dropped folder: the folder is walked into
// its files, read as a vault, and a file that couldn't be read is listed
// under "Left out". (Node's File: jsdom's can't give its bytes.)
import { File as NodeFile } from "node:buffer";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { BodiesContext } from "../../../bindings/bodiesContext";
import { EngineContext } from "../../../bindings/engineContext";
import type { DocSync } from "../../../core/bodies/docSync";
import { openTestEngine } from "../../tasks/testing/engine";
import type { DropEntry } from "../model/droppedFiles";
import ImportDialog from "./ImportDialog";

beforeEach(() => {
  vi.stubGlobal("matchMedia", () => ({ matches: false, addEventListener: () => undefined, removeEventListener: () => undefined }));
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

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
    const engine = await openTestEngine();
    render(
      <MemoryRouter>
        <EngineContext.Provider value={engine}>
          {/* The bodies are written only when an import runs, which this test doesn't. */}
          <BodiesContext.Provider value={{ subscribe: () => () => undefined, version: 0 } as unknown as DocSync}>
            <ImportDialog source="obsidian" />
          </BodiesContext.Provider>
        </EngineContext.Provider>
      </MemoryRouter>,
    );
    const vault = folder("/Vault", [file("/Vault/Home.md", "# Home\n\n- [ ] Call Ann"), folder("/Vault/people", [file("/Vault/people/Ann.md", "Hi"), file("/Vault/people/Bo.md", null)])]);
    const items = [{ kind: "file", webkitGetAsEntry: () => vault }];
    fireEvent.drop(document.querySelector(".import-drop")!, { dataTransfer: { items, files: [] } });
    await screen.findByText((_, el) => el?.tagName === "P" && el.textContent === "Read Vault/: 1 task and 2 notes.");
    expect(screen.getByText("1 file — couldn’t be read from the folder")).toBeTruthy();
  });
});
