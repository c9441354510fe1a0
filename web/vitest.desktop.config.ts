import { defineConfig } from "vitest/config";
import { patient, WORKERS } from "./desktop-tests/limits";

// The real desktop executable under Xvfb, driven through WebKitWebDriver.
// Each file has its own stand-in, and each test its own home folder, driver
// and app, so files run side by side on one display (the driver hands the
// app its input directly, not through the display's focus). Limits only
// catch a hang, and grow on a machine with few cores.
export default defineConfig({
  test: {
    include: ["desktop-tests/**/*.test.ts"],
    environment: "node",
    // Longer than a launch's and a boot's own limits, so a hang in either
    // fails with what it waited for rather than with the test's time.
    testTimeout: patient(240_000),
    hookTimeout: patient(180_000),
    // A poll waits for what the app promises; its limit only catches an app that never gets there.
    expect: { poll: { timeout: patient(30_000) } },
    fileParallelism: WORKERS > 1,
    maxWorkers: WORKERS,
  },
});
