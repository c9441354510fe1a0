// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { EngineContext } from "../../../../bindings/engineContext";
import type { RecordEngine } from "../../../../core/data/engine";
import type { RoutineNotesFieldProps } from "../../../tasks";
import { openTestEngine } from "../../../tasks/testing/engine";
import { createFolder, createNote } from "../../model/create";
import { notesData } from "../../model/data";
import { RoutineNotesField } from "./RoutineNotesField";

afterEach(cleanup);

type Draft = RoutineNotesFieldProps["draft"];

const draftOf = (patch: Partial<Draft>): Draft => ({
  title: "Standup",
  projectId: null,
  noteMode: "shared",
  noteId: null,
  templateNoteId: null,
  notesFolderId: null,
  ...patch,
});

/** The field over a draft it may change, as the routine editor holds it; `seen` gives the latest draft. */
function show(engine: RecordEngine, start: Draft): { seen: () => Draft } {
  let latest = start;
  function Host() {
    const [draft, setDraft] = useState(start);
    latest = draft;
    return <RoutineNotesField draft={draft} onChange={(patch) => setDraft((d) => ({ ...d, ...patch }))} />;
  }
  render(
    <EngineContext.Provider value={engine}>
      <Host />
    </EngineContext.Provider>,
  );
  return { seen: () => latest };
}

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const options = () => within(screen.getByRole("listbox", { name: "Notes" })).getAllByRole("option");

describe("the routine editor's note for every occurrence", () => {
  it.each([["shared" as const], ["log" as const]])("makes a %s note from the picker, in the routine's folder, for a routine not saved yet", async (noteMode) => {
    const engine = await openTestEngine();
    await createNote(engine, "Standup notes", null, []);
    const folder = await createFolder(engine, "Meetings", null, []);
    const { seen } = show(engine, draftOf({ noteMode, notesFolderId: folder }));
    fireEvent.click(screen.getByRole("button", { name: "Pick a note…" }));
    // The name is taken, so the new note gets the next free one; the entry comes after the matches.
    const create = options().at(-1)!;
    expect(create.textContent).toBe("Create “Standup notes 2”");
    fireEvent.click(create);
    await settle();
    const made = seen().noteId;
    expect(made).not.toBeNull();
    const note = notesData(engine).note(made!);
    expect(note).toMatchObject({ title: "Standup notes 2", folderId: folder });
    expect(screen.queryByRole("listbox", { name: "Notes" })).toBeNull();
    expect(screen.getByText("Standup notes 2")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Change…" })).toBeTruthy();
  });

  it("reaches the entry with the keys, and names a blank routine's note “Routine notes”", async () => {
    const engine = await openTestEngine();
    const { seen } = show(engine, draftOf({ title: "  " }));
    fireEvent.click(screen.getByRole("button", { name: "Pick a note…" }));
    const search = screen.getByRole("textbox", { name: "Find a note to link…" });
    fireEvent.change(search, { target: { value: "nothing like it" } });
    expect(options().map((o) => o.textContent)).toEqual(["Create “Routine notes”"]);
    fireEvent.keyDown(search, { key: "Enter" });
    await settle();
    expect(notesData(engine).note(seen().noteId!)?.title).toBe("Routine notes");
  });
});
