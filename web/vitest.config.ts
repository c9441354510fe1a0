import { defineConfig } from "vitest/config";

export default defineConfig({
  define: { __HOLLYVANE_BUILD__: JSON.stringify("web") },
  test: {
    include: ["src/**/*.test.ts", "src/**/*.test.tsx"],
    environment: "node",
    passWithNoTests: true,
    setupFiles: ["src/test/setup.ts"],
  },
});
