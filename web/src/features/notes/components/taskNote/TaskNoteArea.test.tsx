// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import { AttachmentsContext } from "../../../../bindings/attachmentsContext";
import { BodiesContext } from "../../../../bindings/bodiesContext";
import type { AttachmentManager } from "../../../../core/attachments/manager";
import { EngineContext } from "../../../../bindings/engineContext";
import type { DocSync } from "../../../../core/bodies/docSync";
import type { RecordEngine } from "../../../../core/data/engine";
import { createTask, setTaskFramePort, TaskDetail } from "../../../tasks";
import { openTestEngine } from "../../../tasks/testing/engine";
import { createNote } from "../../model/create";
import { TaskNoteArea } from "./TaskNoteArea";

let removePort: (() => void) | null = null;
afterEach(() => {
  cleanup();
  removePort?.();
  removePort = null;
  Reflect.deleteProperty(navigator, "onLine");
});

function show(engine: RecordEngine, id: string) {
  removePort = setTaskFramePort({ noteArea: (props) => <TaskNoteArea {...props} /> });
  return render(
    <EngineContext.Provider value={engine}>
      <BodiesContext.Provider value={bodies}>
        <AttachmentsContext.Provider value={attachments}>
          <MemoryRouter>
            <TaskDetail id={id} variant="modal" onOpen={() => undefined} />
          </MemoryRouter>
        </AttachmentsContext.Provider>
      </BodiesContext.Provider>
    </EngineContext.Provider>,
  );
}

// Bodies that never load: the linked note shows its title and a placeholder for the editor.
const bodies = { doc: () => new Promise(() => undefined), subscribe: () => () => undefined, version: 0 } as unknown as DocSync;

const attachments = { subscribe: () => () => undefined, version: 0 } as unknown as AttachmentManager;

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const noteOf = (engine: RecordEngine, id: string) => engine.get("task", id)!.fields.note_id;

describe("the note area of the task detail", () => {
  it("links a note found by its title", async () => {
    const engine = await openTestEngine();
    await createNote(engine, "Groceries", null, []);
    const wanted = await createNote(engine, "Trip plan", null, [{ order: "V" }]);
    const id = await createTask(engine, { title: "Book the train", projectId: null });
    show(engine, id);
    expect(screen.getByText("No note linked")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Link a note" }));
    fireEvent.change(screen.getByRole("textbox", { name: "Find a note to link…" }), { target: { value: "trip" } });
    const hits = within(screen.getByRole("listbox", { name: "Notes" })).getAllByRole("option");
    expect(hits.map((o) => o.textContent)).toEqual(["Trip plan"]);
    fireEvent.keyDown(screen.getByRole("textbox", { name: "Find a note to link…" }), { key: "Enter" });
    await settle();
    expect(noteOf(engine, id)).toBe(wanted);
    expect((screen.getByRole("textbox", { name: "Note title" }) as HTMLInputElement).value).toBe("Trip plan");
    expect(screen.getByRole("link", { name: "Open note" }).getAttribute("href")).toBe(`/notes/${wanted}`);
  });

  it("offers a blank note offline, named after the task and linked to it", async () => {
    const engine = await openTestEngine();
    const id = await createTask(engine, { title: "Book the train", projectId: null });
    Object.defineProperty(navigator, "onLine", { configurable: true, get: () => false });
    show(engine, id);
    expect(screen.getByText("Templates need a connection")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Create note" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Create a blank note" }));
    await settle();
    const noteId = noteOf(engine, id);
    expect(typeof noteId).toBe("string");
    expect(engine.get("note", noteId as string)!.fields.title).toBe("Book the train");
  });

  it("shows a trashed note with Restore it, and a note not synced yet with Unlink", async () => {
    const engine = await openTestEngine();
    const note = await createNote(engine, "Trip plan", null, []);
    const id = await createTask(engine, { title: "Book the train", projectId: null });
    await engine.set("task", id, { note_id: note });
    await engine.remove("note", note);
    show(engine, id);
    expect(screen.getByText("The linked note is in the trash.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Restore it" }));
    await settle();
    expect(engine.get("note", note)!.fields.deleted_at).toBeNull();

    await act(() => engine.set("task", id, { note_id: "not-here-yet" }));
    expect(screen.getByText("The linked note hasn’t synced yet.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Unlink" }));
    await settle();
    expect(noteOf(engine, id)).toBeNull();
    expect(screen.getByText("No note linked")).toBeTruthy();
  });
});
