// ADHD mode in the desktop executable against the stand-in: the Progress
// page turns it on, shows the first level, and the navigation gains its
// "Progress" item; the shop holds the starter rewards.
import { describe, expect, it } from "vitest";
import { Computer, bootState, pastSetup, useDesktopRig, openPage } from "./app";

const rig = useDesktopRig();

describe("progress in the desktop app", () => {
  it("turns ADHD mode on at /progress and offers the starter rewards", async () => {
    const account = await rig.service.control<{ id: string }>("POST", "account", { email: `progress-${process.pid}@test.localhost` });
    await pastSetup(rig.service, account.id);
    const { code } = await rig.service.control<{ code: string }>("POST", "pair-code", { account: account.id });
    const computer = await Computer.start();
    const app = await computer.launch();
    await app.setWindowSize(1400, 1000);
    await bootState(app, "pair");
    await app.waitFor("document.querySelector('form input')");
    await app.type("input[aria-label='Code']", code);
    await app.type("input[inputmode='url']", rig.service.origin);
    await app.click("button[type='submit']");
    await bootState(app, "ready");
    await app.waitFor("document.querySelector(\"a[href='/inbox']\")");
    // In-app navigation, as a link would do it.
    await openPage(app, "/progress");

    const button = `[...document.querySelectorAll("button")].find((b) => b.textContent === "Turn on ADHD mode")`;
    await app.waitFor(`!!${button}`);
    expect(await app.execute<boolean>("return !!document.querySelector(\"aside a[href='/progress']\")")).toBe(false);
    await app.run(`${button}.click();`);
    await app.waitFor(`document.body.textContent.includes("Level 1 · Pebble")`);
    await app.waitFor(`!!document.querySelector("aside a[href='/progress']")`);

    await app.run(`[...document.querySelectorAll("[role='tab']")].find((t) => t.textContent === "Shop").click();`);
    await app.waitFor(`document.querySelectorAll("[data-reward^='reward-starter-']").length === 10`);
    expect(await app.execute<string>("return location.origin")).toMatch(/^hollyvane:/);
  });
});
