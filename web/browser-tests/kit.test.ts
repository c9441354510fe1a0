// The UI kit in real Chromium: the gallery page in light and dark at phone
// and desktop widths, the phone and desktop forms of menus and dialogs, the
// sheet drag, toasts, and the theme cache painted before the bundle runs.
import { beforeAll, describe, expect, it } from "vitest";
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { BrowserContext, Page } from "playwright-core";
import { serveTestPage, useBrowserWith } from "./fixture";
import { animationsDone } from "./waits";

const WEB = resolve(import.meta.dirname, "..");
const SHOTS = resolve(WEB, "test-results/kit");

const fixture = useBrowserWith(() => serveTestPage(resolve(WEB, "src/test/gallery"), "gallery"));

beforeAll(() => {
  mkdirSync(SHOTS, { recursive: true });
});

type Theme = "light" | "dark";

async function open(
  width: number,
  theme: Theme,
  query = `theme=${theme}`,
  height = 800,
): Promise<{ context: BrowserContext; page: Page; errors: string[] }> {
  const context = await fixture.browser.newContext({ viewport: { width, height }, colorScheme: theme, hasTouch: false });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("console", (m) => {
    if (m.type() === "error") errors.push(m.text());
  });
  await page.goto(`${fixture.server.origin}/?${query}`);
  await page.waitForSelector(".g-card");
  return { context, page, errors };
}

/**
 * Text whose colour contrasts too little with what it stands on. Walks up
 * the tree compositing backgrounds until an opaque one; skips text that is
 * faded on purpose (disabled controls) and marks hidden from screen readers.
 */
function lowContrastText(): string[] {
  const parse = (c: string): [number, number, number, number] | null => {
    const m = /rgba?\(([\d.]+)[, ]+([\d.]+)[, ]+([\d.]+)(?:[, /]+([\d.]+))?\)/.exec(c);
    return m ? [Number(m[1]), Number(m[2]), Number(m[3]), m[4] === undefined ? 1 : Number(m[4])] : null;
  };
  const lum = ([r, g, b]: number[]) => {
    const lin = (v: number) => {
      const c = v / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    };
    return 0.2126 * lin(r!) + 0.7152 * lin(g!) + 0.0722 * lin(b!);
  };
  const over = (top: number[], bottom: number[]) => {
    const a = top[3]!;
    return [0, 1, 2].map((i) => top[i]! * a + bottom[i]! * (1 - a)).concat(1);
  };
  const backdrop = (el: Element): number[] => {
    const layers: number[][] = [];
    for (let e: Element | null = el; e; e = e.parentElement) {
      const bg = parse(getComputedStyle(e).backgroundColor);
      if (bg && bg[3] > 0) {
        layers.push(bg);
        if (bg[3] >= 1) break;
      }
    }
    let colour = [255, 255, 255, 1];
    for (const layer of layers.reverse()) colour = over(layer, colour);
    return colour;
  };
  // Faded on purpose (disabled), or a graphic mark that is not read as text.
  const skipped = (el: Element): boolean => {
    for (let e: Element | null = el; e; e = e.parentElement)
      if (
        Number(getComputedStyle(e).opacity) < 1 ||
        (e as HTMLButtonElement).disabled ||
        e.getAttribute("aria-hidden") === "true"
      )
        return true;
    return false;
  };
  const bad: string[] = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const el = n.parentElement;
    if (!el || !n.textContent?.trim() || skipped(el)) continue;
    const rect = el.getBoundingClientRect();
    if (rect.width === 0 || rect.height === 0) continue;
    const style = getComputedStyle(el);
    if (style.visibility === "hidden") continue;
    const fg = parse(style.color);
    if (!fg) continue;
    const bg = backdrop(el);
    const ink = over(fg, bg);
    const [l1, l2] = [lum(ink), lum(bg)].sort((a, b) => b - a) as [number, number];
    const ratio = (l1 + 0.05) / (l2 + 0.05);
    const size = parseFloat(style.fontSize);
    const large = size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
    if (ratio < (large ? 3 : 4.5)) bad.push(`${n.textContent.trim().slice(0, 30)} (${ratio.toFixed(2)})`);
  }
  return bad;
}

describe("gallery in light and dark", () => {
  for (const theme of ["light", "dark"] as const) {
    for (const width of [375, 1280]) {
      it(`renders the kit in ${theme} at ${width} px`, async () => {
        const { context, page, errors } = await open(width, theme);
        try {
          const root = await page.evaluate(() => ({
            mode: document.documentElement.dataset.mode,
            cvd: document.documentElement.dataset.cvd,
            bg: getComputedStyle(document.documentElement).getPropertyValue("--color-bg").trim(),
            overflow: document.documentElement.scrollWidth - window.innerWidth,
            themeColour: document.querySelector('meta[name="theme-color"]')?.getAttribute("content"),
            keyCap: getComputedStyle(document.querySelector(".ui-search__key")!).display !== "none",
          }));
          expect(root.mode).toBe(theme);
          expect(root.cvd).toBe("rg");
          expect(root.bg).toBe(theme === "dark" ? "#1b1a18" : "#faf9f7");
          expect(root.themeColour).toBe(root.bg);
          // The search field's key cap is for keyboards: hidden on phones.
          expect(root.keyCap).toBe(width >= 768);
          // Nothing pokes out sideways, even on a phone.
          expect(root.overflow).toBeLessThanOrEqual(0);
          expect(await page.evaluate(lowContrastText)).toEqual([]);
          expect(errors).toEqual([]);
          await page.screenshot({ path: `${SHOTS}/gallery-${theme}-${width}.png`, fullPage: true });
        } finally {
          await context.close();
        }
      });
    }
  }

  it("keeps every palette readable in both modes", async () => {
    const { context, page } = await open(1280, "light");
    try {
      // Only the settled colours matter here, not the fades between them.
      await page.addStyleTag({ content: "*, *::before, *::after { transition: none !important; }" });
      for (const palette of ["calm", "paper", "sepia", "dusk", "midnight", "frost", "contrast"]) {
        for (const theme of ["light", "dark"]) {
          const values = { theme, palette, reduceGlare: palette === "paper", accent: palette === "frost" ? "blue" : "bronze" };
          await page.evaluate(async (v) => {
            const g = (window as unknown as { gallery: { applyGeneral(s: unknown): void; readGeneralValues(v: unknown): unknown } }).gallery;
            g.applyGeneral(g.readGeneralValues(v));
            // Let components that colour themselves re-render.
            await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
          }, values);
          expect(await page.evaluate(() => document.documentElement.dataset.palette)).toBe(palette);
          expect({ palette, theme, bad: await page.evaluate(lowContrastText) }).toEqual({ palette, theme, bad: [] });
        }
      }
    } finally {
      await context.close();
    }
  });
});

describe("menus", () => {
  it("open as an action sheet with Cancel on a phone", async () => {
    const { context, page } = await open(375, "light");
    try {
      await page.getByTestId("menu-trigger").click();
      const sheet = page.getByRole("dialog", { name: "Task actions" });
      await expect.poll(() => sheet.isVisible()).toBe(true);
      expect(await sheet.getByRole("menu").isVisible()).toBe(true);
      expect(await sheet.getByRole("button", { name: "Cancel" }).isVisible()).toBe(true);
      await animationsDone(page);
      const box = (await sheet.boundingBox())!;
      expect(Math.round(box.y + box.height)).toBe(800);
      expect(Math.round(box.width)).toBe(375);
      await page.screenshot({ path: `${SHOTS}/menu-sheet-375.png` });
      await sheet.getByRole("menuitem", { name: "Duplicate" }).click();
      await expect.poll(() => page.getByTestId("last-choice").textContent()).toBe("Chose “Duplicate”");
      expect(await sheet.count()).toBe(0);
    } finally {
      await context.close();
    }
  });

  it("open as a dropdown on a 1024 px screen and flip above a trigger near the bottom", async () => {
    const { context, page } = await open(1024, "dark", "theme=dark", 700);
    try {
      const trigger = page.getByTestId("menu-trigger");
      await trigger.evaluate((el) => {
        const rect = el.getBoundingClientRect();
        window.scrollBy(0, rect.bottom - window.innerHeight + 24);
      });
      await trigger.click();
      const menu = page.getByRole("menu", { name: "Task actions" });
      await expect.poll(() => menu.isVisible()).toBe(true);
      const t = (await trigger.boundingBox())!;
      const m = (await menu.boundingBox())!;
      expect(m.y + m.height).toBeLessThanOrEqual(t.y);
      expect(m.y).toBeGreaterThanOrEqual(8);
      // The first item has the focus; typing moves by first letter.
      expect(await page.evaluate(() => document.activeElement?.textContent)).toContain("Open");
      await page.keyboard.press("ArrowDown");
      await page.keyboard.press("d");
      expect(await page.evaluate(() => document.activeElement?.textContent)).toContain("Duplicate");
      await page.screenshot({ path: `${SHOTS}/menu-dropdown-1024-dark.png` });
      await page.keyboard.press("Escape");
      expect(await menu.count()).toBe(0);
      expect(await page.evaluate(() => (document.activeElement as HTMLElement)?.dataset.testid)).toBe("menu-trigger");
    } finally {
      await context.close();
    }
  });
});

describe("dialogs", () => {
  it("trap focus on desktop and give it back on Escape", async () => {
    const { context, page } = await open(1280, "light");
    try {
      await page.getByTestId("open-dialog").focus();
      await page.keyboard.press("Enter");
      const dialog = page.getByRole("dialog", { name: "Edit task" });
      await expect.poll(() => dialog.isVisible()).toBe(true);
      const inside = () => page.evaluate(() => !!document.activeElement?.closest('[role="dialog"]'));
      expect(await inside()).toBe(true);
      for (let i = 0; i < 8; i++) {
        await page.keyboard.press("Tab");
        expect(await inside()).toBe(true);
      }
      await animationsDone(page);
      await page.screenshot({ path: `${SHOTS}/dialog-1280-light.png` });
      await page.keyboard.press("Escape");
      expect(await dialog.count()).toBe(0);
      await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLElement)?.dataset.testid)).toBe("open-dialog");
    } finally {
      await context.close();
    }
  });

  it("becomes a bottom sheet on a phone that a quick drag dismisses and a slow one does not", async () => {
    const { context, page } = await open(375, "dark", "theme=dark", 700);
    try {
      const openSheet = async () => {
        await page.getByTestId("open-dialog").click();
        const sheet = page.getByRole("dialog", { name: "Edit task" });
        await expect.poll(() => sheet.isVisible()).toBe(true);
        await animationsDone(page);
        return sheet;
      };
      let sheet = await openSheet();
      const box = (await sheet.boundingBox())!;
      expect(Math.round(box.y + box.height)).toBe(700);
      await page.screenshot({ path: `${SHOTS}/dialog-sheet-375-dark.png` });
      const handle = (await sheet.locator(".ui-dialog__handle").boundingBox())!;
      const x = handle.x + handle.width / 2;
      const y = handle.y + handle.height / 2;

      // Slowly, 80 px: less than 30 % of the sheet and than 140 px, so it springs back.
      expect(box.height * 0.3).toBeGreaterThan(80);
      await page.mouse.move(x, y);
      await page.mouse.down();
      for (let i = 1; i <= 8; i++) {
        await page.mouse.move(x, y + i * 10);
        await page.waitForTimeout(30);
      }
      await page.waitForTimeout(150);
      await page.mouse.up();
      await expect.poll(async () => Math.round((await sheet.boundingBox())!.y)).toBe(Math.round(box.y));
      expect(await sheet.isVisible()).toBe(true);

      // The same 80 px quickly: fast enough to dismiss. The events carry their
      // own times, 16 ms apart, so a busy machine delivering them late still
      // makes a flick of them.
      const cdp = await context.newCDPSession(page);
      const t0 = Date.now() / 1000;
      const mouse = (type: "mouseMoved" | "mousePressed" | "mouseReleased", at: number, dy: number, buttons: number) =>
        cdp.send("Input.dispatchMouseEvent", { type, x, y: y + dy, button: "left", buttons, clickCount: 1, timestamp: t0 + at });
      await mouse("mouseMoved", 0, 0, 0);
      await mouse("mousePressed", 0.016, 0, 1);
      await mouse("mouseMoved", 0.032, 40, 1);
      await mouse("mouseMoved", 0.048, 80, 1);
      await mouse("mouseReleased", 0.056, 80, 0);
      await expect.poll(() => sheet.count()).toBe(0);

      // Escape closes the sheet as well.
      sheet = await openSheet();
      await page.keyboard.press("Escape");
      expect(await sheet.count()).toBe(0);
    } finally {
      await context.close();
    }
  });

  it("opens a danger confirmation on Cancel", async () => {
    const { context, page } = await open(1280, "dark", "theme=dark");
    try {
      await page.getByTestId("open-confirm").click();
      const dialog = page.getByRole("alertdialog", { name: "Delete “Garden”?" });
      await expect.poll(() => dialog.isVisible()).toBe(true);
      expect(await page.evaluate(() => document.activeElement?.textContent)).toBe("Cancel");
      await animationsDone(page);
      await page.screenshot({ path: `${SHOTS}/confirm-1280-dark.png` });
    } finally {
      await context.close();
    }
  });
});

describe("toasts", () => {
  it("show above the bottom edge with their Undo action", async () => {
    const { context, page } = await open(375, "light");
    try {
      await page.getByTestId("toast-undo").click();
      const strip = page.getByRole("status").filter({ has: page.getByText("Task completed", { exact: true }) });
      await expect.poll(() => strip.isVisible()).toBe(true);
      await animationsDone(page);
      const box = (await strip.boundingBox())!;
      expect(box.y + box.height).toBeCloseTo(800 - 16, 0);
      await page.screenshot({ path: `${SHOTS}/toast-375-light.png` });
      await strip.getByRole("button", { name: "Undo" }).click();
      await expect.poll(() => page.getByRole("status").filter({ hasText: "Undone: Task completed" }).count()).toBe(1);
      expect(await strip.count()).toBe(0);
    } finally {
      await context.close();
    }
  });
});

describe("appearance on the page", () => {
  it("paints the cached theme before the bundle applies anything", async () => {
    const { context, page } = await open(1280, "dark", "theme=dark&palette=sepia&accent=teal&cvd=blue-yellow&fontScale=1.25");
    try {
      const applied = await page.evaluate(() => ({
        style: document.documentElement.style.cssText,
        attrs: Object.fromEntries(
          [...document.documentElement.attributes].filter((a) => a.name.startsWith("data-")).map((a) => [a.name, a.value]),
        ),
      }));
      await page.evaluate(() => {
        const g = (window as unknown as { gallery: { bootPaint: (s: unknown) => unknown; settings: unknown } }).gallery;
        localStorage.setItem("hollyvane.paint", JSON.stringify(g.bootPaint(g.settings)));
      });
      await page.goto(`${fixture.server.origin}/?apply=0`);
      await page.waitForSelector(".g-card");
      const booted = await page.evaluate(() => ({
        style: document.documentElement.style.cssText,
        attrs: Object.fromEntries(
          [...document.documentElement.attributes].filter((a) => a.name.startsWith("data-")).map((a) => [a.name, a.value]),
        ),
        fontSize: getComputedStyle(document.documentElement).fontSize,
      }));
      expect(booted.attrs).toEqual(applied.attrs);
      expect(booted.attrs).toMatchObject({ "data-palette": "sepia", "data-mode": "dark", "data-cvd": "by" });
      expect(booted.style).toBe(applied.style);
      expect(booted.fontSize).toBe("20px");
    } finally {
      await context.close();
    }
  });

  it("follows a system switch to dark at once when the theme is system", async () => {
    const { context, page } = await open(1280, "light", "theme=system");
    try {
      expect(await page.evaluate(() => document.documentElement.dataset.mode)).toBe("light");
      await page.emulateMedia({ colorScheme: "dark" });
      await expect.poll(() => page.evaluate(() => document.documentElement.dataset.mode)).toBe("dark");
      expect(
        await page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue("--color-accent").trim()),
      ).toBe("#d7b589");
    } finally {
      await context.close();
    }
  });

  it("paints the style sheet's defaults before any script runs", async () => {
    for (const theme of ["light", "dark"] as const) {
      const context = await fixture.browser.newContext({ colorScheme: theme, javaScriptEnabled: false });
      const page = await context.newPage();
      try {
        await page.goto(`${fixture.server.origin}/`);
        const props = await page.evaluate(() => {
          const s = getComputedStyle(document.documentElement);
          return ["--color-bg", "--color-accent", "--color-muted", "--color-success"].map((p) => s.getPropertyValue(p).trim());
        });
        expect(props).toEqual(theme === "dark" ? ["#1b1a18", "#d7b589", "#a29b8f", "#91dae3"] : ["#faf9f7", "#806240", "#6d675d", "#0b7790"]);
      } finally {
        await context.close();
      }
    }
  });
});

describe("charts", () => {
  it("draw in light and dark, and read by keyboard with a tooltip", async () => {
    for (const theme of ["light", "dark"] as const) {
      const { context, page, errors } = await open(1280, theme, `theme=${theme}&dateFormat=iso`);
      try {
        const charts = page.locator("#charts");
        await charts.scrollIntoViewIfNeeded();
        const bars = page.getByRole("group", { name: /^Hours per day\./ });
        await bars.focus();
        await page.keyboard.press("Home");
        const tooltip = page.locator(".chart-tooltip");
        await expect.poll(() => tooltip.textContent()).toContain("Mon, 2025-06-02");
        expect(await tooltip.textContent()).toContain("Total 4.0 h");
        expect(await bars.locator("[aria-live]").textContent()).toBe("Mon, 2025-06-02: Garden 1.5 h, Writing 2.0 h, Admin 30 min");
        // The heatmap starts scrolled to its newest week.
        const scroll = await page.locator(".heatmap__scroll").evaluate((el) => ({ overflow: el.scrollWidth > el.clientWidth, rest: el.scrollWidth - el.clientWidth - el.scrollLeft }));
        expect(scroll.overflow).toBe(true);
        expect(scroll.rest).toBeLessThanOrEqual(1);
        await page.waitForTimeout(800);
        await charts.screenshot({ path: `${SHOTS}/charts-${theme}.png` });
        expect(errors).toEqual([]);
      } finally {
        await context.close();
      }
    }
  });

  it("grow into place, but not with reduced motion", async () => {
    for (const motion of ["no-preference", "reduce"] as const) {
      const context = await fixture.browser.newContext({ viewport: { width: 1280, height: 800 }, reducedMotion: motion });
      const page = await context.newPage();
      try {
        await page.goto(`${fixture.server.origin}/`);
        await page.waitForSelector(".chart-bar");
        const animations = await page.evaluate(() =>
          [".chart-bar", ".chart-reveal", ".progress-bar__fill"].map((s) => getComputedStyle(document.querySelector(s)!).animationName),
        );
        expect(animations).toEqual(motion === "reduce" ? ["none", "none", "none"] : ["chart-grow", "chart-reveal", "progress-grow"]);
        // The ring's arc is there at once under reduced motion, and at the start of its growth otherwise.
        const arcs = await page.evaluate(() => document.querySelectorAll(".progress-ring__arc").length);
        if (motion === "reduce") expect(arcs).toBe(2);
        await expect.poll(() => page.evaluate(() => document.querySelectorAll(".progress-ring__arc").length)).toBe(2);
      } finally {
        await context.close();
      }
    }
  });
});
