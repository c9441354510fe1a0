// Shared set-up for the unit suites: a real IndexedDB implementation in Node.
import "fake-indexeddb/auto";
