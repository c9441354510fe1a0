// A fixed clock for task list pages against the stand-in: the page's clock
// starts at a chosen instant, and the service's time in sync replies is
// shifted by the same amount, so the app's corrected clock agrees with it.
import type { BrowserContext, Page } from "playwright-core";
import type { ServiceProcess } from "../src/test/standIn";
import { signIn } from "./signIn";

/** Wednesday 11 June 2025, 15:00 on the machine's clock. */
export const FIXED = new Date(2025, 5, 11, 15, 0).getTime();

/** Opens a context whose pages start their clock at FIXED. */
export async function fixedContext(
  browser: { newContext: (o: object) => Promise<BrowserContext> },
  service: ServiceProcess,
  account: string,
  options: { width?: number; height?: number; touch?: boolean; dark?: boolean } = {},
): Promise<BrowserContext> {
  const context = await browser.newContext({
    colorScheme: options.dark ? "dark" : "light",
    viewport: { width: options.width ?? 1280, height: options.height ?? 800 },
    hasTouch: options.touch ?? false,
    isMobile: options.touch ?? false,
    locale: "en-US",
  });
  await signIn(context, service, account);
  const shift = Date.now() - FIXED;
  await context.route(/\/api\/sync\/(pull|push)/, async (route) => {
    try {
      const response = await route.fetch();
      const body = (await response.text()).replace(/"server_now":(\d+)/, (_m, n: string) => `"server_now":${Number(n) - shift}`);
      await route.fulfill({ response, body });
    } catch {
      // The page or its context closed while the request was on its way.
    }
  });
  return context;
}

export interface Opened {
  page: Page;
  errors: string[];
}

/** A page of the context at `path`, with its clock installed and the app ready. */
export async function openAt(context: BrowserContext, origin: string, path: string): Promise<Opened> {
  const page = await context.newPage();
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("console", (m) => {
    if (m.type() === "error" && !/Failed to load resource/.test(m.text())) errors.push(m.text());
  });
  await page.clock.install({ time: FIXED });
  await page.goto(origin + path);
  await page.waitForFunction(() => document.documentElement.dataset.boot === "ready");
  await page.waitForSelector("main h1");
  return { page, errors };
}

export interface SeedRecord {
  t: string;
  id: string;
  fields: Record<string, unknown>;
}

/** Pushes records from the page, stamped by its clock, as another device would. */
export async function pushRecords(page: Page, records: readonly SeedRecord[]): Promise<void> {
  const status = await page.evaluate(
    async (list) => {
      const device = crypto.randomUUID();
      let n = 0;
      const changes: unknown[] = [];
      for (const r of list) {
        for (const [f, v] of Object.entries({ created_at: Date.now(), deleted_at: null, ...r.fields })) {
          changes.push({ t: r.t, id: r.id, f, v, h: `${String(Date.now()).padStart(15, "0")}:${String(++n).padStart(5, "0")}:${device}` });
        }
      }
      const res = await fetch("/api/sync/push", {
        method: "POST",
        headers: { "Content-Type": "application/json", "X-Hollyvane": "1", "X-Hollyvane-Client": "desktop/0.6.0" },
        body: JSON.stringify({ changes }),
      });
      return res.status;
    },
    records as SeedRecord[],
  );
  if (status !== 200) throw new Error(`push answered ${status}`);
}

/** A task record with the fields a list needs, `fields` over them. */
export function taskRecord(id: string, fields: Record<string, unknown>): SeedRecord {
  return { t: "task", id, fields: { description: "", project_id: null, priority: 4, done: false, order: `a${id}`, ...fields } };
}

/** Pushes the records, then reloads the page so it starts with them. */
export async function pushAndReload(page: Page, records: readonly SeedRecord[]): Promise<void> {
  await pushRecords(page, records);
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset.boot === "ready");
}
