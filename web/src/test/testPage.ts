// Pages only the browser tests use (the kit gallery and the small harnesses):
// each is built from its own Vite config, made here, into its own folder
// under test-results/. The shipped builds never include them.
import react from "@vitejs/plugin-react";
import { resolve } from "node:path";
import { build, defineConfig, type UserConfig } from "vite";

const WEB = resolve(import.meta.dirname, "../..");

/** Where the test page `name` is built. */
export function testPageDist(name: string): string {
  return resolve(WEB, "test-results", `${name}-dist`);
}

export interface TestPageOptions {
  /** A plain script page: no React, and none of the app's public files. */
  plain?: boolean;
}

/** The Vite config of the test page in `root`, built into `testPageDist(name)`. */
export function testPageConfig(root: string, name: string, options: TestPageOptions = {}): UserConfig {
  return defineConfig({
    root,
    publicDir: options.plain ? false : resolve(WEB, "public"),
    plugins: options.plain ? [] : [react()],
    define: { __HOLLYVANE_BUILD__: JSON.stringify("web") },
    logLevel: "warn",
    build: {
      outDir: testPageDist(name),
      emptyOutDir: true,
      modulePreload: { polyfill: false },
    },
  });
}

/** Builds the test page whose Vite config sits in `root`. */
export async function buildTestPage(root: string): Promise<void> {
  await build({ configFile: resolve(root, "vite.config.ts"), logLevel: "error" });
}
