import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { fillTemplate } from "../src/notes/made.js";
import { SERVICE_DEVICE } from "../src/sync/stamps.js";
import { BodyClient } from "./bodyClient.js";
import { type Caller, type TestService, onBehalfOf, startTestService, stamp } from "./helpers.js";

describe("fillTemplate", () => {
  const vars = { date: "2 January 2026", title: "Standup", empty: "", dollar: "$& and $1" };
  it.each([
    ["{{date}}", "2 January 2026"],
    ["**When:** {{ date }}, {{title}}", "**When:** 2 January 2026, Standup"],
    ["{{ unknown }} stays", "{{ unknown }} stays"],
    ["{{}} and {{ }}", "{{}} and {{ }}"],
    ["{{{date}}}", "{2 January 2026}"],
    ["[{{empty}}]", "[]"],
    ["{{dollar}}", "$& and $1"],
    ["{{constructor}} {{__proto__}} {{toString}}", "{{constructor}} {{__proto__}} {{toString}}"],
    ["{{date\n}}", "2 January 2026"],
  ])("%j → %j", (text, filled) => {
    expect(fillTemplate(text, vars)).toBe(filled);
  });
});

describe("notes made by the service", () => {
  let svc: TestService;
  let me: Caller;
  const make = (id: string, body: unknown) => svc.call("POST", `/api/notes/${encodeURIComponent(id)}/from-template`, me, body);
  const heading = (id: string, h: string) =>
    svc.call("POST", `/api/notes/${encodeURIComponent(id)}/log-heading`, me, {
      heading: h,
      title: "Workout log",
      folder_id: null,
      order: "a0",
    });
  const fields = (id: string) =>
    Object.fromEntries(svc.controls.cells().filter((c) => c.t === "note" && c.id === id).map((c) => [c.f, c.v]));
  const text = (id: string) => svc.controls.noteBody(null, id).text;

  beforeEach(async () => {
    svc = await startTestService({ now: () => 1_800_000_000_000 });
    me = onBehalfOf(svc.desktop(), svc.defaultAccount.id);
  });
  afterEach(() => svc.close());

  const seed = () =>
    make("tpl-meeting-notes", {
      text: "**When:** {{date}}, {{time}}\n**Project:** {{project}}\n\n## Agenda\n- ",
      title: "Meeting notes",
      folder_id: "tpl-folder",
      order: "",
      is_template: true,
    });

  it("seeds a template once, with its record cells stamped by the service", async () => {
    const r = await seed();
    expect(r.status).toBe(200);
    expect(r.body).toEqual({ created: true, id: "tpl-meeting-notes", rev: 1 });
    expect(fields("tpl-meeting-notes")).toEqual({
      title: "Meeting notes",
      folder_id: "tpl-folder",
      order: "",
      aliases: [],
      is_template: true,
      created_at: 1_800_000_000_000,
      deleted_at: null,
      body_rev: 1,
    });
    for (const c of svc.controls.cells()) expect(c.h.endsWith(SERVICE_DEVICE)).toBe(true);
    expect(text("tpl-meeting-notes")).toContain("{{date}}");
    const again = await seed();
    expect(again.body).toEqual({ created: false, id: "tpl-meeting-notes", rev: 1 });
  });

  it("makes a note from a template with its variables filled, idempotently", async () => {
    await seed();
    const request = {
      template_id: "tpl-meeting-notes",
      vars: { date: "2 January 2026", time: "09:30", project: "Hollyvane", title: "Kick-off" },
      title: "Kick-off",
      folder_id: null,
      order: "a1",
    };
    const r = await make("n-kickoff", request);
    expect(r.body).toEqual({ created: true, id: "n-kickoff", rev: 1 });
    expect(text("n-kickoff")).toBe("**When:** 2 January 2026, 09:30\n**Project:** Hollyvane\n\n## Agenda\n- ");
    expect(fields("n-kickoff")).toMatchObject({ title: "Kick-off", folder_id: null, order: "a1", body_rev: 1 });
    expect(fields("n-kickoff")).not.toHaveProperty("is_template");

    // A second device asking for the same note gets the one that exists.
    const again = await make("n-kickoff", { ...request, vars: { date: "other" } });
    expect(again.body).toEqual({ created: false, id: "n-kickoff", rev: 1 });
    expect(text("n-kickoff")).toContain("2 January 2026");

    // Its body is a note body like any other.
    const client = new BodyClient(svc.origin, me, "n-kickoff");
    await client.sync();
    expect(client.text.toString()).toBe(text("n-kickoff"));
  });

  it("makes an empty note without a template", async () => {
    const r = await make("n-blank", { template_id: null, vars: {}, title: "Blank", folder_id: "f1", order: "a0" });
    expect(r.body).toEqual({ created: true, id: "n-blank", rev: 0 });
    expect(fields("n-blank")).toMatchObject({ title: "Blank", folder_id: "f1", body_rev: 0 });
  });

  it("answers 404 for a template that is gone, and 410 for a note deleted for good", async () => {
    const missing = await make("n-x", { template_id: "tpl-nope", vars: {}, title: "X", folder_id: null, order: "" });
    expect(missing.status).toBe(404);
    expect(missing.body).toEqual({ error: "template_not_found" });

    await seed();
    const now = 1_800_000_000_000;
    await svc.call("POST", "/api/sync/push", me, {
      changes: [
        // Above the service's own stamp of the seeded template's deleted_at.
        { t: "note", id: "tpl-meeting-notes", f: "deleted_at", v: now - 1000, h: stamp(now + 1) },
        { t: "note", id: "n-old", f: "title", v: "Old", h: stamp(now - 1000) },
        { t: "note", id: "n-old", f: "deleted_at", v: now - 1000, h: stamp(now - 999) },
      ],
    });
    await svc.call("POST", "/api/trash/purge", me, { items: "all" });
    const purgedTemplate = await make("n-y", { template_id: "tpl-meeting-notes", vars: {}, title: "Y", folder_id: null, order: "" });
    expect(purgedTemplate.status).toBe(404);
    expect(purgedTemplate.body).toEqual({ error: "template_not_found" });
    expect((await make("n-old", { template_id: null, vars: {}, title: "Old", folder_id: null, order: "" })).status).toBe(410);
    expect((await heading("n-old", "2 Jan 2026")).status).toBe(410);
  });

  it("puts a dated heading on top once, newest first", async () => {
    const first = await heading("note-log-r1", "2 Jan 2026");
    expect(first.body).toEqual({ inserted: true, rev: 1, anchor: "## 2 Jan 2026" });
    expect(fields("note-log-r1")).toMatchObject({ title: "Workout log", order: "a0", body_rev: 1 });
    expect((await heading("note-log-r1", "2 Jan 2026")).body).toEqual({ inserted: false, rev: 1, anchor: "## 2 Jan 2026" });
    const next = await heading("note-log-r1", "3 Jan 2026");
    expect(next.body).toEqual({ inserted: true, rev: 2, anchor: "## 3 Jan 2026" });
    expect(text("note-log-r1")).toBe("## 3 Jan 2026\n\n## 2 Jan 2026\n\n");
    expect(fields("note-log-r1").body_rev).toBe(2);
  });

  it("merges a heading with what a device wrote meanwhile", async () => {
    await heading("note-log-r2", "2 Jan 2026");
    const device = new BodyClient(svc.origin, me, "note-log-r2");
    await device.sync();
    device.text.insert(device.text.length, "Ran 5 km\n");
    await heading("note-log-r2", "3 Jan 2026");
    await device.sync();
    expect(device.text.toString()).toBe("## 3 Jan 2026\n\n## 2 Jan 2026\n\nRan 5 km\n");
    expect(text("note-log-r2")).toBe(device.text.toString());
    // A heading the device typed itself (spaces around it) counts as present.
    device.text.insert(0, "  ## 4 Jan 2026  \n");
    await device.sync();
    expect((await heading("note-log-r2", "4 Jan 2026")).body.inserted).toBe(false);
  });

  it("keeps a log note's record as it is", async () => {
    await svc.call("POST", "/api/sync/push", me, {
      changes: [{ t: "note", id: "my-log", f: "title", v: "My own title", h: stamp(1_799_999_999_000) }],
    });
    const r = await heading("my-log", "2 Jan 2026");
    expect(r.body.inserted).toBe(true);
    expect(fields("my-log")).toEqual({ title: "My own title", body_rev: 1 });
  });
});
