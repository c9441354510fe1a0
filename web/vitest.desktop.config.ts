import { defineConfig } from "vitest/config";

// The real desktop executable under Xvfb, driven through WebKitWebDriver.
export default defineConfig({
  test: {
    include: ["desktop-tests/**/*.test.ts"],
    environment: "node",
    testTimeout: 120_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});
