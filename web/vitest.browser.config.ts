import { availableParallelism } from "node:os";
import { defineConfig } from "vitest/config";
import { patient } from "./src/test/patience";

// Page tests: real Chromium driven through playwright-core against the built
// app. Each file starts its own Chromium and its own stand-in (or test page
// server), so files run side by side; a Chromium with its page takes about a
// core, hence half the cores (those this process may use), at most four.
const workers = Math.max(1, Math.min(4, Math.floor(availableParallelism() / 2)));

export default defineConfig({
  test: {
    include: ["browser-tests/**/*.test.ts"],
    environment: "node",
    // Limits only catch a hang: files side by side on a busy machine make
    // each step slower, and a machine with few cores gets longer ones.
    testTimeout: patient(120_000),
    hookTimeout: patient(180_000),
    // A poll waits for what the page promises; its limit only catches a page that never gets there.
    expect: { poll: { timeout: patient(30_000) } },
    fileParallelism: workers > 1,
    maxWorkers: workers,
    passWithNoTests: true,
  },
});
