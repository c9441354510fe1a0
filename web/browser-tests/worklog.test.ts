// The work-log export in Chromium against the stand-in: the project menu's
// "Export work log…" opens the dialog, and Export downloads the Markdown;
// the palette opens it too, it warns of notes it can't load offline, and
// Enter in its date fields exports.
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { useAppService } from "./fixture";
import { pastSetup, signIn } from "./signIn";
import { patient } from "../src/test/patience";

const fixture = useAppService();

const today = (): string => {
  const d = new Date();
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
};

type Seed = { t: string; id: string; fields: Record<string, unknown> };

/** A new account past its setup, holding the records, and a signed-in context for it that accepts downloads. */
async function accountWith(name: string, records: readonly Seed[]) {
  const { id } = await fixture.server.control<{ id: string }>("POST", "account", { email: `${name}-${process.pid}@test.localhost` });
  await pastSetup(fixture.server, id);
  let stamp = 0;
  const cells = records.flatMap((r) => Object.entries({ created_at: Date.now() + ++stamp, deleted_at: null, ...r.fields }).map(([f, v]) => ({ t: r.t, id: r.id, f, v })));
  await fixture.server.control("POST", "write", { account: id, cells });
  const context = await fixture.browser.newContext({ viewport: { width: 1280, height: 800 }, locale: "en-US", acceptDownloads: true });
  return { id, context };
}

describe("the work-log export", () => {
  it("downloads the project's work log from the project menu", async () => {
    const { id, context } = await accountWith("worklog", [
      { t: "project", id: "p1", fields: { name: "Ça va? 2025!", order: "a0", color: "blue" } },
      { t: "task", id: "t1", fields: { title: "Write report", project_id: "p1", order: "a0", done: false } },
      { t: "block", id: "blk-1", fields: { task_id: "t1", date: today(), time: "00:00", duration: 5 } },
    ]);
    try {
      await signIn(context, fixture.server, id);
      const page = await context.newPage();
      await page.goto(`${fixture.server.origin}/today`);
      await page.locator('li[data-project="p1"]').hover();
      await page.getByRole("button", { name: "Ça va? 2025! options" }).click();
      await page.getByRole("menuitem", { name: "Export work log…" }).click();
      const dialog = page.getByRole("dialog", { name: "Export work log" });
      await dialog.getByRole("status").filter({ hasText: /^1 task · 1 entry · 0 h 0\d min$/ }).waitFor();
      const [download] = await Promise.all([page.waitForEvent("download"), dialog.getByRole("button", { name: "Export ↓" }).click()]);
      expect(download.suggestedFilename()).toMatch(/^hollyvane-ca-va-2025-\d{4}-\d{2}-\d{2}_\d{4}-\d{2}-\d{2}\.md$/);
      const text = readFileSync((await download.path())!, "utf8");
      expect(text.startsWith("# Work log: Ça va? 2025!\n")).toBe(true);
      expect(text).toContain("| Write report | block |");
      await page.getByText("Work log exported").waitFor();

      // On the project's page the palette repeats the export with the last settings.
      await page.goto(`${fixture.server.origin}/project/p1`);
      await page.waitForFunction(() => document.documentElement.dataset.boot === "ready");
      await page.waitForSelector("main h1");
      const palette = page.getByRole("dialog", { name: "Command palette" });
      // The page may still be settling on a loaded machine: ask again until the palette shows.
      await expect
        .poll(
          async () => {
            if (!(await palette.isVisible())) await page.keyboard.press("Control+k");
            return palette.isVisible();
          },
          { interval: 1000 },
        )
        .toBe(true);
      await page.keyboard.type("work log");
      const repeat = palette.locator('[data-palette-item="action:worklog-repeat:p1"]');
      await expect.poll(() => repeat.innerText()).toMatch(/Export work log for Ça va\? 2025! \(last settings\)[\s\S]*This week · /);
      const [again] = await Promise.all([page.waitForEvent("download"), repeat.click()]);
      expect(again.suggestedFilename()).toBe(download.suggestedFilename());
    } finally {
      await context.close();
    }
  });

  it("opens from the palette, warns of a note it can't load, and exports on Enter", async () => {
    const { id, context } = await accountWith("worklog-palette", [
      { t: "project", id: "p2", fields: { name: "Harbour", order: "a0", color: "teal" } },
      { t: "note", id: "n2", fields: { title: "Client notes", folder_id: null } },
      { t: "task", id: "t2", fields: { title: "Draft plan", project_id: "p2", order: "a0", done: false, note_id: "n2" } },
      { t: "block", id: "blk-2", fields: { task_id: "t2", date: today(), time: "00:00", duration: 5 } },
    ]);
    try {
      await signIn(context, fixture.server, id);
      const page = await context.newPage();
      // The note's body can't be fetched: it is on no device here, and the service won't give it.
      await context.route("**/notes/n2/sync", (route) => route.abort());
      await page.goto(`${fixture.server.origin}/project/p2`);
      await page.waitForFunction(() => document.documentElement.dataset.boot === "ready", null, { timeout: patient(60_000) });
      await page.waitForSelector("main h1");
      const palette = page.getByRole("dialog", { name: "Command palette" });
      await expect
        .poll(
          async () => {
            if (!(await palette.isVisible())) await page.keyboard.press("Control+k");
            return palette.isVisible();
          },
          { timeout: patient(60_000), interval: 1000 },
        )
        .toBe(true);
      await page.keyboard.type("timesheet");
      const item = palette.locator('[data-palette-item="action:worklog:p2"]');
      await expect.poll(() => item.innerText()).toMatch(/Export work log…[\s\S]*Harbour/);
      await item.click();
      const dialog = page.getByRole("dialog", { name: "Export work log" });
      await dialog.getByRole("status").filter({ hasText: /^1 task · 1 entry · 0 h 0\d min$/ }).waitFor();
      await dialog.getByText("A note isn’t on this device and can’t be loaded now. The file will say “(note not available offline)” instead; the times are complete.").waitFor();
      // This week's dates, the second with its year.
      await dialog.getByText(/^[A-Z][a-z]{2} \d{1,2} – [A-Z][a-z]{2} \d{1,2}, \d{4}$/).waitFor();

      await dialog.getByRole("combobox", { name: "Range" }).selectOption("custom");
      await dialog.getByLabel("From").focus();
      const [download] = await Promise.all([page.waitForEvent("download"), page.keyboard.press("Enter")]);
      expect(download.suggestedFilename()).toMatch(/^hollyvane-harbour-/);
      expect(readFileSync((await download.path())!, "utf8")).toContain("**Note:** “Client notes”\n\n(note not available offline)");
      await page.getByText("Work log exported").waitFor();
      await expect.poll(() => dialog.count()).toBe(0);
    } finally {
      await context.close();
    }
  });
});
