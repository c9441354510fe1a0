import { readdirSync, readFileSync } from "node:fs";
import { configDefaults, defineConfig, type TestProjectInlineConfiguration } from "vitest/config";
import base from "./vitest.config";

// The unit suite in one run: every file in this machine's time zone, and the
// date-heavy models again in zones whose offsets, daylight-saving rules and
// date lines differ (Kathmandu's quarter-hour offset for the game's days).
// One run shares the workers across all of them; a zone this machine already
// is would repeat the first pass, so it is left out.
const DATED = [
  "src/features/tasks/model/**/*.test.{ts,tsx}",
  "src/features/calendar/model/**/*.test.{ts,tsx}",
  "src/features/progress/model/**/*.test.{ts,tsx}",
  "src/features/boards/model/sprints/**/*.test.{ts,tsx}",
  "src/lib/dates/**/*.test.{ts,tsx}",
  "src/lib/orderKeys.test.ts",
  "src/features/import/model/read/**/*.test.{ts,tsx}",
];
const ZONES: [zone: string, include: string[]][] = [
  ["UTC", DATED],
  ["Europe/Berlin", DATED],
  ["Pacific/Auckland", DATED],
  ["America/New_York", DATED],
  ["Asia/Kathmandu", ["src/features/progress/model/**/*.test.{ts,tsx}"]],
];

const utc = (zone: string) => /^(Etc\/)?(UTC|UCT|Universal|Zulu|GMT)$/.test(zone);
const here = Intl.DateTimeFormat().resolvedOptions().timeZone;
const sameZone = (zone: string) => zone === here || (utc(zone) && utc(here));

// Pure models and helpers share one worker per run and the modules it has
// loaded, rather than each file loading its own copy of everything: loading
// costs far more than their tests. A file shares when it is a Node test
// (`.test.ts`, no environment comment) under src/lib or a feature's model/;
// every other file gets a fresh worker as before. Shared files may not mock
// modules (the mock would reach every later file), and src/test/shared.ts
// fails a file that leaves fake timers or changed globals behind.
const SHARES = /^src\/(lib|features\/[^/]+\/model)\/.*\.test\.ts$/;
const MOCKS = /\bvi\s*\.\s*(mock|doMock|unmock|doUnmock|resetModules)\s*\(/;

const testFiles = readdirSync("src", { recursive: true, encoding: "utf8" })
  .map((file) => `src/${file.split("\\").join("/")}`)
  .filter((file) => /\.test\.tsx?$/.test(file))
  .sort();
const shared = testFiles.filter((file) => SHARES.test(file) && !readFileSync(file, "utf8").includes("@vitest-environment"));
const mocking = shared.filter((file) => MOCKS.test(readFileSync(file, "utf8")));
if (mocking.length) {
  throw new Error(`These files share loaded modules with others, so they may not mock modules: ${mocking.join(", ")}`);
}
const isolated = testFiles.filter((file) => !shared.includes(file));

type TestOptions = NonNullable<TestProjectInlineConfiguration["test"]>;

// One pass (a zone, or this machine's) is two projects over the same files:
// those that share a worker and the rest, each file in exactly one of them.
const pass = (name: string, extra: TestOptions): TestProjectInlineConfiguration[] => [
  {
    define: base.define,
    test: { ...base.test, name, ...extra, exclude: [...configDefaults.exclude, ...shared] },
  },
  {
    define: base.define,
    test: {
      ...base.test,
      name: `${name}, shared`,
      ...extra,
      exclude: [...configDefaults.exclude, ...isolated],
      isolate: false,
      setupFiles: [...[base.test?.setupFiles ?? []].flat(), "src/test/shared.ts"],
    },
  },
];

export default defineConfig({
  test: {
    projects: [
      ...pass(`local (${here})`, {}),
      ...ZONES.filter(([zone]) => !sameZone(zone)).flatMap(([zone, include]) => pass(`TZ=${zone}`, { include, env: { TZ: zone } })),
    ],
  },
});
