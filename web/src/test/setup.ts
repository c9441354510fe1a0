// Shared set-up for the unit suites: a real IndexedDB implementation in Node.
import "fake-indexeddb/auto";

// Page tests wait for lazy pages and typed text; on a busy machine that takes
// longer than Testing Library's default second.
if (typeof document !== "undefined") {
  const { configure } = await import("@testing-library/react");
  configure({ asyncUtilTimeout: 10_000 });
}
