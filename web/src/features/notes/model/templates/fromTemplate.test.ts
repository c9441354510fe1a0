import { describe, expect, it } from "vitest";
import { HttpError } from "../../../../core/api/errors";
import type { FromTemplateRequest } from "../../../../core/bodies/noteMaker";
import { openTestEngine } from "../../../tasks/testing/engine";
import { createNote } from "../create";
import { notesData } from "../data";
import { noteFromTemplate, templateValues, titleFromTemplate } from "./fromTemplate";

describe("the title and variables of a note from a template", () => {
  const values = templateValues("2025-06-11", 9, 5);

  it("always sends previous, so it never shows as a raw placeholder", () => {
    expect(values.previous).toBe("—");
    expect(Object.keys(values).sort()).toEqual(["date", "previous", "project", "sprint", "time", "today", "weekday"]);
    expect(values.weekday).toBe("Wednesday");
  });

  it.each([
    ["a plain title gets the date", "Meeting notes", /^Meeting notes · .*2025/],
    ["a blank title is Untitled", "  ", /^Untitled · /],
    ["a title with a variable is filled", "Standup {{weekday}}", /^Standup Wednesday$/],
    ["a title filled to nothing falls back", "{{project}}", /^\{\{project\}\} · /],
  ])("%s", (_, title, want) => {
    expect(titleFromTemplate(title, values, "2025-06-11")).toMatch(want);
  });
});

describe("making a note from a template", () => {
  async function setup() {
    const engine = await openTestEngine();
    const template = await createNote(engine, "Meeting notes", null, []);
    await engine.set("note", template, { is_template: true });
    await createNote(engine, "Other", null, notesData(engine).tree.notes);
    const steps: string[] = [];
    const sent: FromTemplateRequest[] = [];
    const bodies = {
      sync: async (id: string) => void steps.push(`flush ${id}`),
      onRemoteRev: (id: string, rev: number) => void steps.push(`rev ${rev}`),
    };
    return { engine, template: notesData(engine).note(template)!, steps, sent, bodies };
  }

  it("flushes the template first and asks with a new id at the end of the list", async () => {
    const { engine, template, steps, sent, bodies } = await setup();
    const id = await noteFromTemplate(engine, bodies, async (noteId, body) => {
      steps.push(`make ${noteId === template.id ? "same" : "new"}`);
      sent.push(body);
      return { created: true, id: noteId, rev: 2 };
    }, template, null, new Date(2025, 5, 11, 15, 30));
    expect(steps).toEqual([`flush ${template.id}`, "make new", "rev 2"]);
    expect(id).not.toBe(template.id);
    expect(sent[0]).toMatchObject({ template_id: template.id, folder_id: null, vars: { previous: "—", title: sent[0]!.title } });
    const last = notesData(engine).tree.notes.at(-1)!;
    expect(sent[0]!.order > last.order).toBe(true);
  });

  it("names a task's note after the task and fills in its project", async () => {
    const { engine, template, sent, bodies } = await setup();
    await createNote(engine, "Fix the tap", null, notesData(engine).tree.notes);
    const make = async (noteId: string, body: FromTemplateRequest) => {
      sent.push(body);
      return { created: true, id: noteId, rev: 0 };
    };
    await noteFromTemplate(engine, bodies, make, template, null, undefined, { title: " Fix the tap ", project: "Home" });
    expect(sent[0]).toMatchObject({ title: "Fix the tap 2", vars: { title: "Fix the tap", project: "Home" } });
    // A task without a title falls back to the template's own naming.
    await noteFromTemplate(engine, bodies, make, template, null, new Date(2025, 5, 11, 9, 0), { title: " ", project: "" });
    expect(sent[1]!.title).toMatch(/^Meeting notes · .*2025/);
  });

  it("asks again without the template when it is gone", async () => {
    const { engine, template, sent, bodies } = await setup();
    await noteFromTemplate(engine, bodies, async (noteId, body) => {
      sent.push(body);
      if (body.template_id !== null) throw new HttpError(404, "Not Found", { error: "template_not_found" });
      return { created: true, id: noteId, rev: 0 };
    }, template, null);
    expect(sent.map((b) => b.template_id)).toEqual([template.id, null]);
  });

  it("passes other failures on", async () => {
    const { engine, template, bodies } = await setup();
    const failing = () => Promise.reject(new HttpError(500, "Server Error", { error: "boom" }));
    await expect(noteFromTemplate(engine, bodies, failing, template, null)).rejects.toThrow("boom");
  });
});
