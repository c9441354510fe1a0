import { availableParallelism } from "node:os";
import { defineConfig } from "vitest/config";

// Limits here only catch a hang. A busy machine moves large uploads through
// the service many times slower than a quiet one, and fewer cores slower
// still, so the limit is generous and grows on small machines.
const patience = Math.min(3, Math.max(1, 8 / availableParallelism()));
const limit = Math.round(90_000 * patience);

export default defineConfig({
  test: { include: ["test/**/*.test.ts"], passWithNoTests: true, environment: "node", testTimeout: limit, hookTimeout: limit },
});
