// The notes page in the desktop executable against the stand-in: a note's
// typed text and a two-pane layout survive closing and starting the app.
import { describe, expect, it } from "vitest";
import { Computer, bootState, pastSetup, useDesktopRig } from "./app";

const rig = useDesktopRig();

/** Clicks the first element matching the selector whose text includes the words. */
const clickText = (selector: string, text: string) =>
  `const el = [...document.querySelectorAll(${JSON.stringify(selector)})].find((e) => e.textContent.includes(${JSON.stringify(text)}));
   if (!el) throw new Error("nothing reads " + ${JSON.stringify(text)});
   el.click();`;

describe("the notes page in the desktop app", () => {
  it("keeps typed text and the pane layout over a restart", async () => {
    const account = await rig.service.control<{ id: string }>("POST", "account", { email: `notes-desktop-${process.pid}@test.localhost` });
    await pastSetup(rig.service, account.id);
    const { code } = await rig.service.control<{ code: string }>("POST", "pair-code", { account: account.id });
    const computer = await Computer.start();
    let app = await computer.launch();
    try {
      await app.setWindowSize(1400, 1000);
      await bootState(app, "pair");
      await app.waitFor("document.querySelector('form input')");
      await app.type("input[aria-label='Code']", code);
      await app.type("input[inputmode='url']", rig.service.origin);
      await app.click("button[type='submit']");
      await bootState(app, "ready");
      await app.waitFor("document.querySelector(\"a[href='/notes']\")");
      await app.click("a[href='/notes']");
      await app.waitFor("document.querySelector(\"nav[aria-label='Notes'] button[aria-label='New note']\")");
      await app.click("nav[aria-label='Notes'] button[aria-label='New note']");
      await app.waitFor("document.activeElement?.getAttribute('aria-label') === 'Note title'");
      // Typed over the selected "Untitled" (a WebDriver clear would leave the field empty in between).
      await app.run(`document.execCommand("insertText", false, "Garden plan");`);
      await app.waitFor("document.querySelector(\"input[aria-label='Note title']\").value === 'Garden plan'");
      await app.waitFor("document.querySelector('.cm-content')");
      await app.run(`
        const content = document.querySelector(".cm-content");
        content.focus();
        document.execCommand("insertText", false, "Plant the beans");`);
      await app.waitFor("document.querySelector('.cm-content')?.textContent.includes('Plant the beans')");
      await app.waitFor("[...document.querySelectorAll('a[data-note-row]')].some((a) => a.textContent === 'Garden plan')");

      // Two panes side by side, from the one pane's layout menu.
      await app.click("button[aria-label='View and layout']");
      await app.run(clickText("[role^=menuitem]", "Two side by side"));
      await app.waitFor("document.querySelectorAll('section[data-pane]').length === 2");
      // Closed once the two panes are in the saved layout and the note is on the service (so stored here too).
      await app.waitFor(
        "Object.keys(localStorage).some((k) => k.endsWith('notes.panes') && Object.keys(JSON.parse(localStorage.getItem(k)).panes ?? {}).length === 2)",
      );
      await app.waitFor("document.querySelector('[data-sync-status]')?.dataset.syncStatus === 'check'");
    } finally {
      await app.close();
    }

    app = await computer.launch();
    try {
      await bootState(app, "ready");
      await app.waitFor("document.querySelector(\"a[href='/notes']\")");
      await app.click("a[href='/notes']");
      await app.waitFor("document.querySelectorAll('section[data-pane]').length === 2");
      await app.waitFor("[...document.querySelectorAll('.cm-content')].some((c) => c.textContent.includes('Plant the beans'))");
      expect(await app.execute<string>("return document.querySelector(\"input[aria-label='Note title']\")?.value ?? ''")).toBe("Garden plan");
    } finally {
      await app.close();
    }
  });
});
