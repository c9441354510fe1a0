import { defineConfig } from "vitest/config";
import { patient } from "./src/test/patience";

export default defineConfig({
  define: { __HOLLYVANE_BUILD__: JSON.stringify("web") },
  test: {
    include: ["src/**/*.test.ts", "src/**/*.test.tsx"],
    environment: "node",
    passWithNoTests: true,
    setupFiles: ["src/test/setup.ts"],
    // Several suites share this machine's cores at once; a test that needs a
    // few seconds alone can need ten times that then, and more on fewer
    // cores. Hangs still fail.
    testTimeout: patient(90_000),
    hookTimeout: patient(90_000),
  },
});
