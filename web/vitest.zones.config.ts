import { defineConfig, type TestProjectInlineConfiguration } from "vitest/config";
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

const project = (name: string, extra: NonNullable<TestProjectInlineConfiguration["test"]>): TestProjectInlineConfiguration => ({
  define: base.define,
  test: { ...base.test, name, ...extra },
});

export default defineConfig({
  test: {
    projects: [
      project(`local (${here})`, {}),
      ...ZONES.filter(([zone]) => !sameZone(zone)).map(([zone, include]) => project(`TZ=${zone}`, { include, env: { TZ: zone } })),
    ],
  },
});
