// The desktop tests' limits, and how many test files run side by side.
import { availableParallelism } from "node:os";

export { patient } from "../src/test/patience";

/** Half the usable cores, at most four: an app with its web process takes about a core. */
export const WORKERS = Math.max(1, Math.min(4, Math.floor(availableParallelism() / 2)));
