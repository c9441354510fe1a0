import { defineConfig } from "vitest/config";

export default defineConfig({
  test: { include: ["test/**/*.test.ts"], passWithNoTests: true, environment: "node", testTimeout: 30_000 },
});
