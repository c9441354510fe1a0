// What a browser test file runs against: Chromium, and the server of the page
// under test. Both start before the file's tests and close after them.
import type { Browser, BrowserContext } from "playwright-core";
import { afterAll, beforeAll } from "vitest";
import { buildTestPage, testPageDist } from "../src/test/testPage";
import { launchBrowser, serveDist } from "./chromium";

export interface Closable {
  close(): Promise<void>;
}

export interface BrowserFixture<S> {
  readonly browser: Browser;
  readonly server: S;
}

/** Chromium and the server `start` gives, for this file's tests. */
export function useBrowserWith<S extends Closable>(start: () => Promise<S>): BrowserFixture<S> {
  let browser: Browser | undefined;
  let server: S | undefined;
  beforeAll(async () => {
    server = await start();
    browser = await launchBrowser();
  }, 120_000);
  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });
  const started = <T>(value: T | undefined): T => {
    if (value === undefined) throw new Error("the browser fixture has not started");
    return value;
  };
  return {
    get browser() {
      return started(browser);
    },
    get server() {
      return started(server);
    },
  };
}

/** Builds the test page whose Vite config sits in `root`, and serves it on 127.0.0.1. */
export async function serveTestPage(root: string, name: string): Promise<Awaited<ReturnType<typeof serveDist>>> {
  await buildTestPage(root);
  return serveDist(testPageDist(name));
}

/** Signs a browser context in to the stand-in as the account; returns the session's device id. */
export async function signIn(
  context: BrowserContext,
  service: { origin: string; control(method: string, path: string, body?: unknown): Promise<any> },
  account: string,
): Promise<string> {
  const session = (await service.control("POST", "session", { account })) as { cookie: string; device_id: string };
  const [name, ...value] = session.cookie.split("=");
  await context.addCookies([{ name: name!, value: value.join("="), url: service.origin }]);
  return session.device_id;
}
