// The built page in a real Chromium: it loads, paints the cached theme
// before its bundle runs, carries former-name keys over, and has IndexedDB.
import { existsSync } from "node:fs";
import { join } from "node:path";
import type { BrowserContext } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { DESKTOP_DIST, WEB_DIST, launchChromium, serveDist } from "./chromium";

const cache = (theme: "light" | "dark") =>
  JSON.stringify({
    theme,
    light: { style: "--bg: #fafaf7; --fg: #222", data: { theme: "light", palette: "sage" } },
    dark: { style: "--bg: #101418; --fg: #eee", data: { theme: "dark", palette: "ink" } },
  });

let chromium: { browser: BrowserContext; close: () => Promise<void> };

beforeAll(async () => {
  chromium = await launchChromium();
});
afterAll(async () => {
  await chromium?.close();
});

describe.each([
  ["web build", WEB_DIST],
  ["desktop build", DESKTOP_DIST],
])("the %s", (_name, dist) => {
  let server: Awaited<ReturnType<typeof serveDist>>;
  beforeAll(async () => {
    if (!existsSync(join(dist, "index.html"))) throw new Error(`${dist} is missing: run "npm run build" first`);
    server = await serveDist(dist);
  });
  afterAll(async () => {
    await server?.close();
  });

  it.each([
    ["hollyvane.paint", "dark", "#101418", "ink"],
    ["plosk.paint", "light", "#fafaf7", "sage"],
  ] as const)("paints the theme cached under %s before the bundle runs", async (key, theme, bg, palette) => {
    const page = await chromium.browser.newPage();
    try {
      // Seed local storage from a page of the same origin that runs nothing.
      await page.goto(`${server.origin}/theme-boot.js`);
      await page.evaluate(
        ([k, v]) => {
          localStorage.clear();
          localStorage.setItem(k!, v!);
        },
        [key, cache(theme)],
      );

      // Hold the bundle back, so whatever is painted came from the boot script.
      let release: () => void = () => undefined;
      const held = new Promise<void>((ok) => (release = ok));
      await page.route(/\/assets\/.*\.js$/, async (route) => {
        await held;
        await route.continue();
      });
      const loaded = page.goto(`${server.origin}/`);
      await page.waitForFunction((t) => document.documentElement.getAttribute("data-theme") === t, theme);
      const early = await page.evaluate(() => ({
        bg: document.documentElement.style.getPropertyValue("--bg").trim(),
        palette: document.documentElement.getAttribute("data-palette"),
        mounted: document.getElementById("root")?.childElementCount ?? -1,
      }));
      expect(early).toEqual({ bg, palette, mounted: 0 });

      release();
      await loaded;
      await page.waitForFunction(() => document.getElementById("root")?.textContent?.includes("Hollyvane"));
      // The entry module moved the former key to the current prefix.
      const keys = await page.evaluate(() => ({ current: localStorage.getItem("hollyvane.paint"), former: localStorage.getItem("plosk.paint") }));
      expect(keys).toEqual({ current: cache(theme), former: null });
    } finally {
      await page.close();
    }
  });

  it("has a working IndexedDB", async () => {
    const page = await chromium.browser.newPage();
    try {
      await page.goto(`${server.origin}/`);
      const result = await page.evaluate(async () => {
        const db = await new Promise<IDBDatabase>((ok, fail) => {
          const r = indexedDB.open("hollyvane-smoke", 1);
          r.onupgradeneeded = () => r.result.createObjectStore("cells", { keyPath: ["t", "id", "f"] });
          r.onsuccess = () => ok(r.result);
          r.onerror = () => fail(r.error);
        });
        const tx = db.transaction("cells", "readwrite");
        tx.objectStore("cells").put({ t: "task", id: "a", f: "title", v: "Smoke", h: "x", dirty: 1 });
        await new Promise((ok) => (tx.oncomplete = ok));
        const value = await new Promise((ok) => {
          const r = db.transaction("cells").objectStore("cells").get(["task", "a", "title"]);
          r.onsuccess = () => ok((r.result as { v: string }).v);
        });
        db.close();
        const names = (await indexedDB.databases()).map((d) => d.name);
        return { value, listed: names.includes("hollyvane-smoke") };
      });
      expect(result).toEqual({ value: "Smoke", listed: true });
    } finally {
      await page.close();
    }
  });
});
