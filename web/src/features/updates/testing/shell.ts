// Test support: the page's updater on a fake shell whose check finds a
// release that downloads at once, so a test can bring it to "ready".
import { getUpdater, resetUpdaterForTests, startUpdater } from "../updater";
import type { ReleaseHandle, UpdaterDeps } from "../model/types";

export { resetUpdaterForTests };

export interface FakeShell {
  readonly deps: UpdaterDeps;
  /** Versions installed, in order. */
  readonly installs: string[];
  relaunches: number;
}

export function fakeShell(version = "0.7.0", notes = "Faster sync."): FakeShell {
  const shell: FakeShell = {
    installs: [],
    relaunches: 0,
    deps: {
      context: async () => ({ endpoint: "https://updates.test/latest.json", install: "app", version: "0.6.0" }),
      check: async (): Promise<ReleaseHandle> => ({
        currentVersion: "0.6.0",
        version,
        date: null,
        body: notes,
        download: async (onEvent) => {
          onEvent({ event: "Started", data: { contentLength: 10 } });
          onEvent({ event: "Progress", data: { chunkLength: 10 } });
          return { close: async () => undefined };
        },
        install: async () => void shell.installs.push(version),
        close: async () => undefined,
      }),
      relaunch: async () => void shell.relaunches++,
      online: () => true,
      now: () => Date.now(),
      storage: null,
      report: () => undefined,
      // The test checks when it wants to; nothing runs by itself.
      later: () => () => undefined,
      every: () => () => undefined,
      onOnline: () => () => undefined,
    },
  };
  return shell;
}

/** Starts the page's updater on `shell` and checks once: a release is then ready. */
export async function readyUpdater(shell: FakeShell = fakeShell()): Promise<FakeShell> {
  await startUpdater(async () => shell.deps);
  await getUpdater()?.check();
  return shell;
}
