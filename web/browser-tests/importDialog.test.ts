// The import wizard in Chromium against the stand-in: a small Todoist CSV
// from Settings → Import through to "Imported from Todoist.", undo, the
// same file again offering to skip what came before, removal from the past
// imports, a file named .zip that isn't one, a damaged .tgz, a dropped
// file, and each other source's sample export through to "Imported from
// …", the last one opening its notes with the import's folder shown in the
// notes list.
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { wizardSamples } from "../src/features/import/testing/wizardSamples";
import { useAppService } from "./fixture";
import { accountsPastSetup } from "./signIn";
import { fixedContext, openAt } from "./taskClock";

const SHOTS = resolve(import.meta.dirname, "../test-results/import-shots");

const fixture = useAppService();

beforeAll(() => mkdirSync(SHOTS, { recursive: true }));

const newAccount = accountsPastSetup(fixture, "import");

const GARDEN_CSV = [
  "TYPE,CONTENT,DESCRIPTION,PRIORITY,INDENT,AUTHOR,RESPONSIBLE,DATE,DATE_LANG,TIMEZONE",
  "section,Seeds,,,,,,,,",
  "task,Buy tomato seeds,From the market,4,1,Ann,,,,",
  "task,Compare prices,,1,2,Ann,,,,",
  "task,Water the beds,,2,1,Ann,,,,",
].join("\r\n");

const file = (name: string, text: string) => ({ name, mimeType: "text/plain", buffer: Buffer.from(text) });
const dialog = (page: Page) => page.getByRole("dialog");

async function importGarden(page: Page): Promise<void> {
  await page.locator("#settings-import-from").getByRole("button", { name: "Todoist" }).click();
  await dialog(page).getByRole("heading", { name: "Import from Todoist" }).waitFor();
  await page.getByTestId("import-file").setInputFiles(file("Garden.csv", GARDEN_CSV));
  await dialog(page).getByText("Read Garden.csv: 3 tasks.").waitFor();
}

describe("import dialog", () => {
  it("imports a Todoist CSV, undoes it, offers skipping the second time and removes it", async () => {
    const ctx = await fixedContext(fixture.browser, fixture.server, await newAccount());
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/settings?section=import");
      await page.locator("#settings-past-imports").getByText("None yet.").waitFor();

      await importGarden(page);
      await page.screenshot({ path: resolve(SHOTS, "preview.png") });
      await dialog(page).getByRole("button", { name: "Next" }).click();
      await dialog(page).getByText("Will add: 1 new project · 2 tasks · 1 subtask").waitFor();
      expect(await dialog(page).getByRole("combobox", { name: "Where Garden goes" }).inputValue()).toBe("new");
      await page.screenshot({ path: resolve(SHOTS, "target.png") });
      await dialog(page).getByRole("button", { name: "Import" }).click();
      await dialog(page).getByText("Imported from Todoist.").waitFor();
      await page.screenshot({ path: resolve(SHOTS, "done.png") });
      await dialog(page).getByRole("button", { name: "Undo import" }).click();
      await dialog(page).getByText("Import undone.").waitFor();
      await dialog(page).getByRole("button", { name: "Done" }).click();
      await dialog(page).waitFor({ state: "detached" });

      // Again, kept this time; the past import lists it.
      await importGarden(page);
      await dialog(page).getByRole("button", { name: "Next" }).click();
      await dialog(page).getByRole("button", { name: "Import" }).click();
      await dialog(page).getByText("Imported from Todoist.").waitFor();
      await dialog(page).getByRole("button", { name: "Open project" }).click();
      await page.locator("main h1", { hasText: "Garden" }).waitFor();
      await page.getByText("Buy tomato seeds").first().waitFor();
      await page.goto(`${fixture.server.origin}/settings?section=import`);
      await page.waitForFunction(() => document.documentElement.dataset.boot === "ready");
      const past = page.locator("#settings-past-imports");
      await past.getByText("Garden.csv · 1 project · 3 tasks").waitFor();
      await page.screenshot({ path: resolve(SHOTS, "settings.png") });

      // The same export a third time: the earlier import is recognised and skipping is on.
      await importGarden(page);
      await dialog(page).getByText(/^You imported this same export on .*Next, you can skip what’s already here\.$/).waitFor();
      await dialog(page).getByRole("button", { name: "Next" }).click();
      await dialog(page).getByRole("switch", { name: "Skip 3 items imported before" }).waitFor();
      await dialog(page).getByText("Will add: Nothing new").waitFor();
      expect(await dialog(page).getByRole("button", { name: "Import" }).isDisabled()).toBe(true);
      await dialog(page).getByRole("button", { name: "Close" }).click();
      await dialog(page).waitFor({ state: "detached" });

      await past.getByRole("button", { name: "Remove…" }).click();
      await page.getByText("Everything the Todoist import added (1 project · 3 tasks) goes to the Trash, including changes you made to it since. You can undo this.").waitFor();
      await page.getByRole("button", { name: "Remove", exact: true }).click();
      await page.getByText("Import removed").waitFor();
      await past.getByText("None yet.").waitFor();
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("says so when a .zip isn't a ZIP, and when a .tgz can't be unpacked", async () => {
    const ctx = await fixedContext(fixture.browser, fixture.server, await newAccount());
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/settings?section=import");
      await page.locator("#settings-import-from").getByRole("button", { name: "Notion" }).click();
      await page.getByTestId("import-file").setInputFiles(file("export.zip", "PK\u0003\u0004 but cut short"));
      await dialog(page).getByText("Couldn’t import this. This isn’t a ZIP file Hollyvane can read (it may be incomplete).").waitFor();
      await page.screenshot({ path: resolve(SHOTS, "not-zip.png") });
      await dialog(page).getByRole("button", { name: "Close" }).click();
      await dialog(page).waitFor({ state: "detached" });

      // A gzip header, then a block of the reserved type: damaged, not too large.
      await page.locator("#settings-import-from").getByRole("button", { name: "Google Tasks" }).click();
      const damaged = Buffer.from([31, 139, 8, 0, 0, 0, 0, 0, 0, 3, 0x07, 0, 0, 0, 0]);
      await page.getByTestId("import-file").setInputFiles({ name: "takeout.tgz", mimeType: "application/gzip", buffer: damaged });
      await dialog(page).getByText("Couldn’t import this. Hollyvane couldn’t open this file. If it’s a ZIP, it may be incomplete: try downloading it again.").waitFor();
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("reads a file dropped on the file step", async () => {
    const ctx = await fixedContext(fixture.browser, fixture.server, await newAccount());
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/settings?section=import");
      await page.locator("#settings-import-from").getByRole("button", { name: "Todoist" }).click();
      const drop = dialog(page).locator(".import-drop");
      // Opened on its source, the file step has no buttons below it, so no footer bar.
      await drop.waitFor();
      expect(await dialog(page).locator(".ui-dialog__footer").count()).toBe(0);
      const data = await page.evaluateHandle((text) => {
        const d = new DataTransfer();
        d.items.add(new File([text], "Garden.csv", { type: "text/csv" }));
        return d;
      }, GARDEN_CSV);
      await drop.dispatchEvent("dragover", { dataTransfer: data });
      await drop.dispatchEvent("drop", { dataTransfer: data });
      await dialog(page).getByText("Read Garden.csv: 3 tasks.").waitFor();
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("brings each source's sample export through the wizard", async () => {
    const ctx = await fixedContext(fixture.browser, fixture.server, await newAccount());
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/settings?section=import");
      for (const [i, sample] of wizardSamples.entries()) {
        const last = i === wizardSamples.length - 1;
        await page.locator("#settings-import-from").getByRole("button", { name: sample.name }).click();
        await dialog(page).getByRole("heading", { name: `Import from ${sample.name}` }).waitFor();
        await page.getByTestId("import-file").setInputFiles({ name: sample.file.name, mimeType: "application/octet-stream", buffer: Buffer.from(sample.file.bytes) });
        await dialog(page).getByText(sample.read, { exact: true }).waitFor();
        await dialog(page).getByRole("button", { name: "Next" }).click();
        await dialog(page).getByText(sample.willAdd, { exact: true }).waitFor();
        await dialog(page).getByRole("button", { name: "Import" }).click();
        await dialog(page).getByText(`Imported from ${sample.name}.`).waitFor();
        if (last) await page.screenshot({ path: resolve(SHOTS, `done-${sample.source}.png`) });
        await dialog(page).getByRole("button", { name: last ? "Open notes" : "Done" }).click();
        await dialog(page).waitFor({ state: "detached" });
      }
      // The last import's folder is shown in the notes list: open, and its row focused.
      const folder = page.getByRole("navigation", { name: "Notes" }).getByRole("button", { name: "Imported from Obsidian", exact: true });
      await folder.waitFor();
      await page.waitForFunction(() => document.activeElement?.textContent === "Imported from Obsidian");
      expect(await folder.getAttribute("aria-expanded")).toBe("true");
      await page.getByRole("navigation", { name: "Notes" }).getByRole("button", { name: "people", exact: true }).waitFor();
      await page.screenshot({ path: resolve(SHOTS, "open-notes.png") });
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});
