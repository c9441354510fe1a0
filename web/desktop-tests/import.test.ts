// The import wizard in the desktop window: an Obsidian vault's ZIP chosen
// through the file input is unpacked, read, planned and imported into the
// desktop's own store, and its notes open with the import's folder shown.
// A folder source offers only a ZIP here: the shell's chooser takes no folders.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { wizardSamples } from "../src/features/import/testing/wizardSamples";
import { Computer, bootState, openPage, pastSetup, useDesktopRig } from "./app";

const rig = useDesktopRig();

const vault = wizardSamples.find((s) => s.source === "obsidian")!;

const dialogText = (text: string) => `document.querySelector('[role=dialog]')?.innerText.includes(${JSON.stringify(text)})`;
const clickButton = (within: string, name: string) =>
  `[...document.querySelectorAll(${JSON.stringify(`${within} button`)})].find((b) => b.textContent.trim() === ${JSON.stringify(name)}).click();`;
const hasButton = (within: string, name: string) =>
  `[...document.querySelectorAll(${JSON.stringify(`${within} button`)})].some((b) => b.textContent.trim() === ${JSON.stringify(name)} && !b.disabled)`;

describe("import on the desktop", () => {
  it("imports a vault's ZIP chosen in the wizard", async () => {
    const account = await rig.service.control<{ id: string; email: string }>("POST", "account", { email: "import-desk@localhost" });
    await pastSetup(rig.service, account.id);
    const { token } = await rig.service.control<{ token: string }>("POST", "device", { account: account.id, name: "Desk" });
    const computer = await Computer.start();
    let app = await computer.launch();
    await bootState(app, "pair");
    await app.run("await invoke('config_set', { serverUrl: args[0], token: args[1], accountId: args[2], accountEmail: args[3] });", [
      rig.service.origin,
      token,
      account.id,
      account.email,
    ]);
    await app.close();
    app = await computer.launch();
    await bootState(app, "ready");
    await openPage(app, "/settings?section=import");

    // A folder source: no "Choose folder" here, and the help says to make a ZIP.
    await app.waitFor(hasButton("#settings-import-from", "Obsidian"));
    await app.run(clickButton("#settings-import-from", "Obsidian"));
    await app.waitFor(dialogText("Make a ZIP of your vault’s folder (in your file manager: right-click it → Compress), then choose the ZIP."));
    expect(await app.execute("return " + hasButton("[role=dialog]", "Choose folder"))).toBe(false);
    await app.waitFor(dialogText("Get your export:"));
    const zip = join(computer.home, vault.file.name);
    writeFileSync(zip, vault.file.bytes);
    await app.chooseFile("[data-testid=import-file]", zip);
    await app.waitFor(dialogText(vault.read));
    await app.run(clickButton("[role=dialog]", "Next"));
    await app.waitFor(dialogText(vault.willAdd));
    await app.run(clickButton("[role=dialog]", "Import"));
    await app.waitFor(dialogText("Imported from Obsidian."), 60_000);
    await app.run(clickButton("[role=dialog]", "Open notes"));
    await app.waitFor("document.activeElement?.textContent === 'Imported from Obsidian'");
    await app.waitFor(hasButton("nav[aria-label=Notes]", "people"));
  });
});
