// The settings page in the desktop executable against the stand-in, where it
// differs from a browser: no pairing row (not even in search), sign-out of
// this computer with the choice to remove its data, deletion sent to the
// web, and the version line.
import { describe, expect, it } from "vitest";
import { Computer, bootState, pastSetup, useDesktopRig, openPage } from "./app";

const rig = useDesktopRig();

describe("settings in the desktop app", () => {
  it("leaves out pairing, signs out through the shell's dialog and sends deletion to the web", async () => {
    const account = await rig.service.control<{ id: string }>("POST", "account", { email: `settings-${process.pid}@test.localhost` });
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

    await openPage(app, "/settings?section=account");
    await app.waitFor(`!!document.getElementById("settings-devices")`);
    expect(await app.execute<boolean>(`return !!document.getElementById("settings-pair")`)).toBe(false);
    expect(await app.execute<boolean>(`return document.body.textContent.includes("Pair a desktop app")`)).toBe(false);
    await app.waitFor(`document.body.textContent.includes("/settings?section=account#settings-delete-account")`);

    const signOut = `[...document.querySelectorAll("button")].find((b) => b.textContent.includes("Sign out of this computer"))`;
    await app.waitFor(`!!${signOut}`);
    await app.run(`${signOut}.click();`);
    await app.waitFor(`document.body.textContent.includes("Also remove the notes and tasks stored on this computer")`);
    const buttons = `[...document.querySelectorAll("[role='alertdialog'] button")].map((b) => b.textContent)`;
    expect(await app.execute<string[]>(`return ${buttons}`)).toEqual(expect.arrayContaining(["Cancel", "Sign out"]));
    await app.run(`document.querySelector("[role='alertdialog'] input[type='checkbox']").click();`);
    await app.waitFor(`${buttons}.includes("Sign out and remove data")`);
    await app.run(`[...document.querySelectorAll("[role='alertdialog'] button")].find((b) => b.textContent === "Cancel").click();`);
    await app.waitFor(`!document.querySelector("[role='alertdialog']")`);

    // Search never offers the pairing row here.
    const search = `document.getElementById("settings-search")`;
    await app.run(`const f = ${search}; const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set; set.call(f, "desktop app pair"); f.dispatchEvent(new Event("input", { bubbles: true }));`);
    await app.waitFor(`document.body.textContent.includes("No settings match")`);

    // The page's own navigation, which also clears the search.
    await app.run(`document.querySelector("nav[aria-label='Settings pages'] a[href='/settings?section=about']").click();`);
    await app.waitFor(`document.body.textContent.includes(" · desktop app")`);
    expect(await app.execute<boolean>(`return !!document.getElementById("settings-getting-started")`)).toBe(true);
  });
});
