// Cell values nested deep, through the stand-in and two desktops of one
// account: a value as deep as the limit reaches the other desktop, a deeper
// local write is refused, the service refuses a deeper push and keeps the
// rest of it, and deeper values the service hands out anyway (as it did
// before it kept the limit) are skipped and reported by the desktop that
// pulls them, which keeps saving and syncing everything else.
import { describe, expect, it } from "vitest";
import { Computer, bootState, pastSetup, useDesktopRig } from "./app";
import type { Session } from "./webdriver";

const rig = useDesktopRig();

/** In the page: the ready state's record engine, as the automation hook exposes it. */
const ENGINE = "window.__HOLLYVANE_AUTOMATION__.engine";

/** `depth` arrays one inside the other around 1, as page script. */
const NESTED = `(depth) => { let v = 1; for (let i = 0; i < depth; i++) v = [v]; return v; }`;
const nested = new Function(`return ${NESTED};`)() as (depth: number) => unknown;

/** A computer with the app paired to the account through its pairing screen, ready. */
async function pairedDesktop(account: string): Promise<Session> {
  const { code } = await rig.service.control<{ code: string }>("POST", "pair-code", { account });
  const computer = await Computer.start();
  const app = await computer.launch();
  await bootState(app, "pair");
  await app.waitFor("document.querySelector('form input')");
  await app.type("input[aria-label='Code']", code);
  await app.type("input[inputmode='url']", rig.service.origin);
  await app.click("button[type='submit']");
  await bootState(app, "ready");
  await app.waitFor(`!!(window.__HOLLYVANE_AUTOMATION__ && ${ENGINE})`);
  return app;
}

/** The fields of one record the page's engine holds, as JSON text (null when it has none). */
function fieldsIn(app: Session, type: string, id: string): Promise<string | null> {
  return app.run<string | null>(`const r = ${ENGINE}.get(args[0], args[1]); return r ? JSON.stringify(r.fields) : null;`, [type, id]);
}

/** The cells of the desktop's own store on disk, read through the bridge: key → value as JSON text. */
async function onDisk(app: Session): Promise<Map<string, string>> {
  const cells = await app.run<{ t: string; id: string; f: string; v: unknown }[]>(`return await window.__HOLLYVANE__.invoke("store_all_cells");`);
  return new Map(cells.map((c) => [`${c.t}/${c.id}/${c.f}`, JSON.stringify(c.v)]));
}

async function serviceCells(account: string): Promise<Map<string, string>> {
  const { cells } = await rig.service.control<{ cells: { t: string; id: string; f: string; v: unknown }[] }>("GET", `cells?account=${account}`);
  return new Map(cells.map((c) => [`${c.t}/${c.id}/${c.f}`, JSON.stringify(c.v)]));
}

describe("values nested deep, on two desktops", () => {
  it("go as deep as the limit everywhere, and one too deep never stops the other desktop saving and syncing", async () => {
    const account = (await rig.service.control<{ id: string }>("POST", "account", { email: `deep-${process.pid}@test.localhost` })).id;
    await pastSetup(rig.service, account);
    const a = await pairedDesktop(account);
    const b = await pairedDesktop(account);

    // As deep as the limit: written on one desktop, kept on the other's disk.
    await a.run(`await ${ENGINE}.set("task", "edge", { title: "At the limit", shape: (${NESTED})(64) });`);
    await b.waitFor(`${ENGINE}.get("task", "edge")?.fields.title === "At the limit"`);
    expect(JSON.parse((await fieldsIn(b, "task", "edge"))!).shape).toEqual(nested(64));
    expect((await onDisk(b)).get("task/edge/shape")).toBe(JSON.stringify(nested(64)));

    // One level more is refused where it is written, before anything is kept.
    const refused = await a.run<string>(
      `try { await ${ENGINE}.set("task", "deeper", { shape: (${NESTED})(65) }); return "written"; } catch (e) { return e.message; }`,
    );
    expect(refused).toBe("the value of task deeper shape is nested deeper than 64 levels");
    expect(await fieldsIn(a, "task", "deeper")).toBeNull();

    // The service refuses a deeper value from any other client, keeping the
    // rest of that push.
    const other = await rig.service.control<{ token: string }>("POST", "device", { account });
    const h = (n: number) => `${String(Date.now()).padStart(15, "0")}:${String(n).padStart(5, "0")}:00000000-0000-4000-8000-000000000009`;
    const pushed = await fetch(`${rig.service.origin}/api/sync/push`, {
      method: "POST",
      headers: { Authorization: `Bearer ${other.token}`, "Content-Type": "application/json", "X-Hollyvane-Client": "desktop/0.6.0" },
      body: JSON.stringify({
        changes: [
          { t: "task", id: "pushed126", f: "shape", v: nested(126), h: h(0) },
          { t: "task", id: "pushed", f: "title", v: "Beside it", h: h(1) },
        ],
      }),
    });
    expect([pushed.status, ((await pushed.json()) as { error: string }).error]).toEqual([
      400,
      "the value of task pushed126 shape is nested deeper than 64 levels",
    ]);
    await b.waitFor(`${ENGINE}.get("task", "pushed")?.fields.title === "Beside it"`);
    expect(await fieldsIn(b, "task", "pushed126")).toBeNull();

    // The service hands out values far deeper (as it did before it kept the
    // limit), with an ordinary change after them.
    await rig.service.control("POST", "write", {
      account,
      cells: [
        { t: "task", id: "deep126", f: "shape", v: nested(126) },
        { t: "task", id: "deep3000", f: "shape", v: nested(3000) },
        { t: "task", id: "after", f: "title", v: "After the deep ones" },
      ],
    });
    await b.waitFor(`${ENGINE}.get("task", "after")?.fields.title === "After the deep ones"`);
    expect(await fieldsIn(b, "task", "deep126")).toBeNull();
    expect(await fieldsIn(b, "task", "deep3000")).toBeNull();
    await b.waitFor(`document.body.innerText.includes("couldn’t be saved on this device")`);

    // The desktop that pulled them goes on: five edits, each saved and synced.
    for (let i = 0; i < 5; i++) await b.run(`await ${ENGINE}.set("task", "b" + args[0], { title: "Edit " + args[0] });`, [i]);
    await b.waitFor(`${ENGINE}.pendingCount() === 0 && ${ENGINE}.saveError === null`);
    const disk = await onDisk(b);
    const service = await serviceCells(account);
    for (let i = 0; i < 5; i++) {
      expect(disk.get(`task/b${i}/title`)).toBe(JSON.stringify(`Edit ${i}`));
      expect(service.get(`task/b${i}/title`)).toBe(JSON.stringify(`Edit ${i}`));
    }
    expect(disk.get("task/after/title")).toBe(JSON.stringify("After the deep ones"));
    expect([disk.has("task/deep126/shape"), disk.has("task/deep3000/shape")]).toEqual([false, false]);

    // And the first desktop gets them.
    await a.waitFor(`${ENGINE}.get("task", "b4")?.fields.title === "Edit 4"`);
  });
});
