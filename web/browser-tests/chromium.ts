// Shared tooling for page tests: Debian's Chromium through playwright-core,
// and a small static server for a built copy of the app.
import { chromium, type Browser, type BrowserContext } from "playwright-core";
import { createServer, type Server } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve } from "node:path";
import { tempDir } from "../src/test/tempDir";
import { decodeSegment } from "../src/lib/decodeSegment";
import { WAIT } from "./waits";

export const CHROMIUM = process.env.HOLLYVANE_CHROMIUM ?? "/usr/bin/chromium";

const ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--disable-dev-shm-usage",
];

/** A headless Chromium with a fresh profile; close() removes the profile. */
export async function launchChromium(): Promise<{ browser: BrowserContext; close: () => Promise<void> }> {
  const profile = tempDir("chromium");
  const browser = await chromium.launchPersistentContext(profile.path, {
    executablePath: CHROMIUM,
    headless: true,
    args: ARGS,
  });
  browser.setDefaultTimeout(WAIT);
  return {
    browser,
    close: async () => {
      await browser.close();
      profile.remove();
    },
  };
}

/** A plain (non-persistent) browser, for tests that need several isolated contexts. */
export async function launchBrowser(): Promise<Browser> {
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ARGS });
  // Every context (and a page's own) waits as long as a hang needs, not Playwright's 30 s.
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (options) => {
    const context = await newContext(options);
    context.setDefaultTimeout(WAIT);
    return context;
  };
  return browser;
}

const TYPES: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
};

/** Serves a build folder on 127.0.0.1 with the app's fallback to index.html. */
export async function serveDist(
  dir: string,
): Promise<{ origin: string; server: Server; close: () => Promise<void> }> {
  const root = resolve(dir);
  const server = createServer(async (req, res) => {
    const path = decodeSegment(new URL(req.url ?? "/", "http://x").pathname);
    // An address that cannot be decoded names no file: the app gets it, as it gets any unknown path.
    const candidates = path === null ? ["/index.html"] : [path, `${path}.html`, `${path}/index.html`, "/index.html"];
    for (const c of candidates) {
      const file = normalize(join(root, c));
      if (!file.startsWith(root)) continue;
      try {
        if (!(await stat(file)).isFile()) continue;
        res.writeHead(200, { "content-type": TYPES[extname(file)] ?? "application/octet-stream" });
        res.end(await readFile(file));
        return;
      } catch {
        /* try the next candidate */
      }
    }
    res.writeHead(404).end();
  });
  await new Promise<void>((ok) => server.listen(0, "127.0.0.1", ok));
  const addr = server.address();
  const port = typeof addr === "object" && addr ? addr.port : 0;
  return {
    origin: `http://127.0.0.1:${port}`,
    server,
    // A page's kept-alive connections would hold the server open.
    close: () =>
      new Promise<void>((ok) => {
        server.close(() => ok());
        server.closeAllConnections();
      }),
  };
}

export const WEB_DIST = resolve(import.meta.dirname, "../dist-web");
export const DESKTOP_DIST = resolve(import.meta.dirname, "../dist-desktop");
