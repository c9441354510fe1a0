// What a browser test file runs against: Chromium, and the server of the page
// under test. Both start before the file's tests and close after them.
import type { Browser } from "playwright-core";
import { afterAll, beforeAll } from "vitest";
import { buildTestPage, testPageDist } from "../src/test/testPage";
import { patient } from "../src/test/patience";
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
  }, patient(180_000));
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

/** Builds the test page whose Vite config sits in `root` (unless built already), and serves it on 127.0.0.1. */
export async function serveTestPage(root: string, name: string): Promise<Awaited<ReturnType<typeof serveDist>>> {
  await buildTestPage(root, name);
  return serveDist(testPageDist(name));
}
