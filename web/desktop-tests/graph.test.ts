// The graph in the desktop executable: from the app's own scheme the
// layout runs in the graph-layout worker and the page reaches "ready".
import { describe, expect, it } from "vitest";
import { Computer, bootState, pastSetup, useDesktopRig, openPage } from "./app";

const rig = useDesktopRig();

describe("the graph in the desktop app", () => {
  it("lays out linked notes in the worker under the custom scheme", async () => {
    const account = await rig.service.control<{ id: string }>("POST", "account", { email: `graph-${process.pid}@test.localhost` });
    await pastSetup(rig.service, account.id);
    const { code } = await rig.service.control<{ code: string }>("POST", "pair-code", { account: account.id });
    const computer = await Computer.start();
    const app = await computer.launch();
    await bootState(app, "pair");
    await app.waitFor("document.querySelector('form input')");
    await app.type("input[aria-label='Code']", code);
    await app.type("input[inputmode='url']", rig.service.origin);
    await app.click("button[type='submit']");
    await bootState(app, "ready");
    await app.waitFor("!!(window.__HOLLYVANE_AUTOMATION__ && window.__HOLLYVANE_AUTOMATION__.bodies)");
    await app.run(`
      const { engine, bodies } = window.__HOLLYVANE_AUTOMATION__;
      const a = await engine.create("note", { title: "Alpha", folder_id: null, aliases: [], order: "a0" });
      const b = await engine.create("note", { title: "Beta", folder_id: null, aliases: [], order: "a1" });
      await bodies.append(a, "[[Beta]] [[Gamma]]");
      await bodies.append(b, "[[Alpha]]");
    `);
    expect(await app.execute<string>("return location.origin")).toMatch(/^hollyvane:/);
    await openPage(app, "/graph?view=network");
    await app.waitFor("document.querySelector('[data-graph-state]')?.dataset.graphState === 'ready'");
    expect(await app.execute<string>("return document.querySelector('[data-graph-state]').dataset.layoutRuns")).toBe("worker");
    await app.close();
  });
});
