// Shared set-up for the unit suites: a real IndexedDB implementation in Node.
import "fake-indexeddb/auto";
import { afterEach } from "vitest";
import { patient } from "./patience";

if (typeof document !== "undefined") {
  const { cleanup, configure } = await import("@testing-library/react");
  // Page tests wait for lazy pages and typed text; on a busy machine that
  // takes far longer than Testing Library's default second.
  configure({ asyncUtilTimeout: patient(45_000) });
  // Testing Library unmounts after each test only where `afterEach` is a
  // global, which it isn't here: a file that forgot to clean up kept its
  // components, and their timers, alive past the end of its window.
  afterEach(() => cleanup());
}
