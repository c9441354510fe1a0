// The task lists in Chromium against the stand-in, on a fixed clock
// (Wednesday 11 June 2025, 15:00): empty states, quick add with its chips and
// project completion, moving overdue tasks with undo, the list keys, picking
// with Shift and a click, another browser seeing the result, a swipe on a
// phone, and screenshots of the lists.
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { BrowserContext, Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { useAppService } from "./fixture";
import { fixedContext, openAt, type SeedRecord, taskRecord, pushAndReload } from "./taskClock";
import { accountsPastSetup } from "./signIn";
import { patient } from "../src/test/patience";

const SHOTS = resolve(import.meta.dirname, "../test-results/task-shots");

const fixture = useAppService();

beforeAll(() => mkdirSync(SHOTS, { recursive: true }));

const newAccount = accountsPastSetup(fixture, "tasks");

const context = (account: string, options: { width?: number; height?: number; touch?: boolean; dark?: boolean } = {}) =>
  fixedContext(fixture.browser, fixture.server, account, options);
const open = (ctx: BrowserContext, path: string) => openAt(ctx, fixture.server.origin, path);

const task = (id: string, fields: Record<string, unknown>): SeedRecord => taskRecord(id, fields);
const project = (id: string, name: string): SeedRecord => ({ t: "project", id, fields: { name, color: "#27649f", order: `a${id}` } });

/** Pushes records and reloads, so the page starts from them. */
const seed = pushAndReload;

/** Goes to a list through the navigation. */
const go = (page: Page, path: string) => page.locator(`aside a[href="${path}"]`).click();

const row = (page: Page, title: string) => page.locator("main [data-task-row]", { hasText: title });
const toast = (page: Page, title: string) => page.locator(".ui-toast", { hasText: title });
const addBox = (page: Page) => page.getByRole("combobox", { name: "Add a task" });

describe("task lists", () => {
  it("show their empty states", async () => {
    const account = await newAccount();
    const ctx = await context(account);
    try {
      const { page, errors } = await open(ctx, "/inbox");
      await page.getByText("Inbox zero").waitFor();
      for (const [path, text] of [
        ["/today", "Nothing due today"],
        ["/upcoming", "Nothing in the next two weeks"],
      ]) {
        await go(page, path!);
        await page.getByText(text!).waitFor();
      }
      await seed(page, [project("p1", "Garden")]);
      await go(page, "/project/p1");
      await page.getByText("No open tasks").waitFor();
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("reads a typed line into chips, completes projects, keeps words as text, and files the task", async () => {
    const account = await newAccount();
    const ctx = await context(account);
    try {
      const { page, errors } = await open(ctx, "/inbox");
      await seed(page, [project("fam", "Family"), project("fin", "Finance")]);
      const box = addBox(page);
      await box.fill("Call mom tomorrow 3pm p1 #Family");
      const chips = page.locator(".add-box .quick-chip");
      // The chips read the line against the projects the page knows, which arrive after the reload.
      await expect.poll(() => chips.allInnerTexts()).toEqual(["Tomorrow 3:00 PM", "P1", "#Family"]);
      expect(await page.locator(".add-box .quick-chips__where").innerText()).toBe("Family");
      await box.press("Enter");
      // Not listed in the Inbox: the toast says where it went.
      await toast(page, "Task added").getByText("Call mom — Family").waitFor();

      await box.fill("Lunch tomorrow");
      await page.getByRole("button", { name: "Keep “Tomorrow” as text" }).click();
      expect(await chips.count()).toBe(0);
      await box.press("Enter");
      await row(page, "Lunch tomorrow").waitFor();

      await box.pressSequentially("Pay the bill #Fa");
      await page.getByRole("option", { name: "Family" }).waitFor();
      await box.press("Tab");
      expect(await box.inputValue()).toBe("Pay the bill #Family ");
      await box.press("Escape");

      await go(page, "/upcoming");
      const tomorrow = page.locator(".task-section", { hasText: "Tomorrow" });
      const call = tomorrow.locator("[data-task-row]", { hasText: "Call mom" });
      await call.waitFor();
      expect(await call.innerText()).toContain("3:00 PM – 3:30 PM");
      expect(await call.getByRole("checkbox").getAttribute("aria-label")).toBe("Complete: Call mom (priority 1)");
      expect(errors).toEqual([]);

      // Another browser of the same account sees all of it.
      const other = await context(account);
      try {
        const second = await open(other, "/upcoming");
        await second.page.locator(".task-section", { hasText: "Tomorrow" }).locator("[data-task-row]", { hasText: "Call mom" }).waitFor();
        await go(second.page, "/inbox");
        await row(second.page, "Lunch tomorrow").waitFor();
      } finally {
        await other.close();
      }
    } finally {
      await ctx.close();
    }
  });

  it("keeps names every object inherits as text in the New task dialog, and keeps running", async () => {
    const account = await newAccount();
    const ctx = await context(account);
    try {
      const { page, errors } = await open(ctx, "/inbox");
      await page.getByText("Inbox zero").waitFor();
      // Something unsaved on the page, which must outlive whatever the dialog does.
      await addBox(page).fill("Half-typed draft");
      await page.locator("aside").getByRole("button", { name: "New task" }).click();
      const dialog = page.getByRole("dialog", { name: "New task" });
      const field = dialog.getByRole("combobox", { name: "Task" });
      for (const text of ["water plants every constructor", "every __proto__ task", "read constructor notes", "x in 2 constructor"]) {
        await field.fill("");
        await field.pressSequentially(text);
        expect(await dialog.locator(".quick-chip").count(), text).toBe(0);
      }
      await field.fill("water plants every constructor");
      await field.press("Enter");
      await dialog.waitFor({ state: "detached" });
      await row(page, "water plants every constructor").waitFor();
      expect(await page.getByText("Hollyvane ran into a problem").count()).toBe(0);
      expect(await addBox(page).inputValue()).toBe("Half-typed draft");
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("moves two overdue tasks to today, and Undo puts them back", async () => {
    const ctx = await context(await newAccount());
    try {
      const { page, errors } = await open(ctx, "/today");
      await seed(page, [task("o1", { title: "Pay the gas bill", due: "2025-06-09" }), task("o2", { title: "Renew passport", due: "2025-06-10" })]);
      const overdue = page.locator(".task-section", { hasText: "Overdue" });
      await overdue.locator("[data-task-row]").nth(1).waitFor();
      await overdue.getByRole("button", { name: "Move all to today" }).click();
      const moved = toast(page, "Moved 2 tasks to today");
      await moved.waitFor();
      await overdue.waitFor({ state: "detached" });
      expect(await page.locator("main [data-task-row]").count()).toBe(2);
      await moved.getByRole("button", { name: "Undo" }).click();
      await overdue.locator("[data-task-row]").nth(1).waitFor();
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("works by keyboard: Tab into the list, j and k, x to complete, d to pick a date", async () => {
    const ctx = await context(await newAccount());
    try {
      const { page, errors } = await open(ctx, "/today");
      await seed(page, [
        task("k1", { title: "First thing", due: "2025-06-11", priority: 1 }),
        task("k2", { title: "Second thing", due: "2025-06-11", priority: 2 }),
        task("k3", { title: "Third thing", due: "2025-06-11", priority: 3 }),
      ]);
      await row(page, "Third thing").waitFor();
      await addBox(page).focus();
      const focused = () => page.evaluate(() => document.activeElement?.closest("[data-task-row]")?.textContent ?? null);
      for (let i = 0; i < 4 && !(await focused()); i++) await page.keyboard.press("Tab");
      expect(await focused()).toContain("First thing");
      await page.keyboard.press("j");
      await page.keyboard.press("j");
      expect(await focused()).toContain("Third thing");
      await page.keyboard.press("k");
      expect(await focused()).toContain("Second thing");
      await page.keyboard.press("x");
      await toast(page, "Task completed").waitFor();
      await page.getByRole("button", { name: "Done today 1" }).waitFor();
      // The focus stays in the list, on the row now at the completed one's place.
      await page.waitForFunction(() => document.activeElement?.closest("[data-task-row]") !== null);
      await row(page, "First thing").focus();
      await page.keyboard.press("d");
      const schedule = page.getByRole("dialog", { name: "Schedule" });
      await schedule.waitFor();
      await page.keyboard.type("fri");
      await schedule.getByText(/Fri, Jun 13.*Enter/).waitFor();
      await page.keyboard.press("Enter");
      await toast(page, "Moved to Friday").waitFor();
      await row(page, "First thing").waitFor({ state: "detached" });
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("strikes a row completed by key in its place first, then files it under Completed as a fresh page would", async () => {
    const ctx = await context(await newAccount());
    try {
      const { page, errors } = await open(ctx, "/inbox");
      // Enough rows for several of the list's blocks, and one done already.
      const ids = Array.from({ length: 40 }, (_, i) => `c${String(i).padStart(2, "0")}`);
      await seed(page, [...ids.map((id) => task(id, { title: `Chore ${id}` })), task("cdone", { title: "Chore done", done: true, done_at: Date.now() })]);
      await row(page, "Chore c39").waitFor();
      const openIds = () =>
        page.evaluate(() => [...document.querySelectorAll("main .task-section:not(.task-section--completed) [data-task-row]")].map((el) => el.getAttribute("data-task-row")));
      const before = await openIds();
      expect(before).toEqual(ids);
      const target = "c17";
      // Every state of the list between the key and the end, as the page's mutations show it.
      await page.evaluate((id) => {
        const states: { struck: boolean; at: number }[] = [];
        (window as unknown as { listStates: typeof states }).listStates = states;
        new MutationObserver(() => {
          const open = [...document.querySelectorAll("main .task-section:not(.task-section--completed) [data-task-row]")];
          const at = open.findIndex((el) => el.getAttribute("data-task-row") === id);
          states.push({ struck: open[at]?.classList.contains("is-done") ?? false, at });
        }).observe(document.querySelector("main")!, { subtree: true, childList: true, attributes: true, attributeFilter: ["class"] });
      }, target);
      await row(page, `Chore ${target}`).focus();
      await page.keyboard.press("x");
      const done = toast(page, "Task completed");
      await done.waitFor();
      await expect.poll(openIds).toEqual(ids.filter((id) => id !== target));
      const states = (await page.evaluate(() => (window as unknown as { listStates: { struck: boolean; at: number }[] }).listStates)) as { struck: boolean; at: number }[];
      // Struck through while still in its place, before the list moved it.
      expect(states.findIndex((s) => s.struck && s.at === ids.indexOf(target))).toBeGreaterThanOrEqual(0);
      expect(states.findIndex((s) => s.struck && s.at === ids.indexOf(target))).toBeLessThan(states.findIndex((s) => s.at === -1));
      // The keys still work on the list.
      await page.waitForFunction(() => document.activeElement?.closest("main [data-task-row]") !== null);
      await page.getByRole("button", { name: /^Completed/ }).click();
      await expect.poll(() => page.locator(`main .task-section--completed [data-task-row="${target}"].is-done`).count()).toBe(1);

      // Undo puts it back in its place, open, with the focus on it.
      await done.getByRole("button", { name: "Undo" }).click();
      await expect.poll(openIds).toEqual(ids);
      await page.waitForFunction((id) => document.activeElement?.getAttribute("data-task-row") === id, target);
      expect(await page.locator(`main [data-task-row="${target}"].is-done`).count()).toBe(0);

      // Completed again, the list ends as a fresh page builds it.
      await page.keyboard.press("x");
      await expect.poll(openIds).toEqual(ids.filter((id) => id !== target));
      await page.reload();
      await page.waitForFunction(() => document.documentElement.dataset.boot === "ready");
      await row(page, "Chore c39").waitFor();
      expect(await openIds()).toEqual(ids.filter((id) => id !== target));
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("picks rows with Shift and a click and sets their priority as one change with one Undo", async () => {
    const ctx = await context(await newAccount());
    try {
      const { page, errors } = await open(ctx, "/inbox");
      await seed(page, [task("s1", { title: "Alpha" }), task("s2", { title: "Beta" }), task("s3", { title: "Gamma" })]);
      await row(page, "Gamma").waitFor();
      await row(page, "Alpha").click({ modifiers: ["Shift"] });
      await row(page, "Gamma").click({ modifiers: ["Shift"] });
      const bar = page.getByRole("toolbar", { name: "3 picked tasks" });
      await bar.waitFor();
      await bar.getByRole("button", { name: "Priority" }).click();
      await page.getByRole("menuitem", { name: "P1 — urgent" }).click();
      const set = toast(page, "Priority set to P1 · 3 tasks");
      await set.waitFor();
      const urgent = page.locator("main [data-task-row] [role=checkbox][aria-label$='(priority 1)']");
      await expect.poll(() => urgent.count()).toBe(3);
      await set.getByRole("button", { name: "Undo" }).click();
      await expect.poll(() => urgent.count()).toBe(0);
      await page.keyboard.press("Escape");
      await bar.waitFor({ state: "detached" });
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("completes a row swiped right on a phone", async () => {
    const ctx = await context(await newAccount(), { width: 375, height: 780, touch: true });
    try {
      const { page, errors } = await open(ctx, "/inbox");
      await seed(page, [task("w1", { title: "Water the plants" }), task("w2", { title: "Read a chapter" })]);
      const target = row(page, "Water the plants");
      await target.waitFor();
      const box = (await target.boundingBox())!;
      const cdp = await ctx.newCDPSession(page);
      const touch = (type: "touchStart" | "touchMove" | "touchEnd", x: number, y: number) =>
        cdp.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
      const x = box.x + 60;
      const y = box.y + box.height / 2;
      // Sent at once, in order: a busy test process must not hold the finger
      // still for a long press (a drag) between the touch and its first move.
      await Promise.all([
        touch("touchStart", x, y),
        ...Array.from({ length: 8 }, (_, i) => touch("touchMove", x + (i + 1) * 18, y + 1)),
        touch("touchEnd", x + 144, y + 1),
      ]);
      await toast(page, "Task completed").waitFor();
      await target.waitFor({ state: "detached" });
      expect(await row(page, "Read a chapter").count()).toBe(1);
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});

describe("screenshots", () => {
  it("of Inbox, Today and Upcoming, light and dark, at desktop and phone widths", { timeout: patient(240_000) }, async () => {
    const account = await newAccount();
    const setup = await context(account);
    try {
      const { page } = await open(setup, "/today");
      await seed(page, [
        project("fam", "Family"),
        project("work", "Work"),
        task("a", { title: "Call mom", project_id: "fam", due: "2025-06-11", priority: 1 }),
        task("b", { title: "Pay the gas bill", due: "2025-06-09", priority: 2 }),
        task("c", { title: "Renew passport", due: "2025-06-10", description: "Photos from the booth on Main St" }),
        task("d", { title: "Draft the Q3 brief", project_id: "work", due: "2025-06-11", effort: "m", priority: 3 }),
        task("e", { title: "Book dentist", due: "2025-06-13" }),
        task("f", { title: "Plan the garden", due: "2025-06-16", effort: "l" }),
        task("g", { title: "Read chapter 4" }),
        { t: "block", id: "blk1", fields: { task_id: "a", date: "2025-06-11", time: "18:00", duration: 30, tz: null, calendar_id: null } },
        {
          t: "routine",
          id: "r1",
          fields: { title: "Stretch", rule: { freq: "daily", interval: 1 }, start_date: "2025-06-09", time: "07:30", duration: 20, project_id: null },
        },
      ]);
    } finally {
      await setup.close();
    }
    for (const theme of ["light", "dark"] as const) {
      for (const [width, height, touch] of [
        [1280, 800, false],
        [375, 780, true],
      ] as const) {
        const ctx = await context(account, { width, height, touch, dark: theme === "dark" });
        try {
          const { page, errors } = await open(ctx, "/inbox");
          for (const view of ["inbox", "today", "upcoming"]) {
            // Within the app, as its own links go: one page load per context.
            await page.evaluate((path) => {
              history.pushState(null, "", path);
              dispatchEvent(new PopStateEvent("popstate"));
            }, `/${view}`);
            await page.locator(`[data-task-list="${view}"] main [data-task-row], main [data-task-list="${view}"] [data-task-row]`).first().waitFor();
            await page.screenshot({ path: resolve(SHOTS, `${view}-${theme}-${width}.png`) });
          }
          expect(errors).toEqual([]);
        } finally {
          await ctx.close();
        }
      }
    }
  });
});
