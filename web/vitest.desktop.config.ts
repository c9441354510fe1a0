import { availableParallelism } from "node:os";
import { defineConfig } from "vitest/config";

// The real desktop executable under Xvfb, driven through WebKitWebDriver.
// Each file has its own stand-in, and each test its own home folder, driver
// and app, so files run side by side on one display (the driver hands the
// app its input directly, not through the display's focus); an app with its
// web process takes about a core, hence half the usable cores, at most four.
const workers = Math.max(1, Math.min(4, Math.floor(availableParallelism() / 2)));

export default defineConfig({
  test: {
    include: ["desktop-tests/**/*.test.ts"],
    environment: "node",
    testTimeout: 180_000,
    hookTimeout: 120_000,
    // A poll waits for what the app promises; its limit only catches an app that never gets there.
    expect: { poll: { timeout: 30_000 } },
    fileParallelism: workers > 1,
    maxWorkers: workers,
  },
});
