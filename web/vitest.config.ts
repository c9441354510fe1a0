import { defineConfig } from "vitest/config";

export default defineConfig({
  define: { __HOLLYVANE_BUILD__: JSON.stringify("web") },
  test: {
    include: ["src/**/*.test.ts", "src/**/*.test.tsx"],
    environment: "node",
    passWithNoTests: true,
    setupFiles: ["src/test/setup.ts"],
    // Several suites share this machine's cores at once; a test that needs a
    // few seconds alone can need several times that then. Hangs still fail.
    testTimeout: 30_000,
    hookTimeout: 30_000,
  },
});
