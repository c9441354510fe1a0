// @vitest-environment jsdom
// The desktop updater's failures reach the page's error reporter as
// unhandled errors, as the window's own errors do.
import { afterEach, describe, expect, it, vi } from "vitest";
import { errorReporter } from "../../core/outbox";
import type { Invoke } from "../../core/platform";
import { AppUpdater } from "./model/appUpdater";
import { desktopUpdaterDeps } from "./updaterDeps";

/** A shell whose update check fails with `failure`. */
function failingShell(failure: string): Invoke {
  return async (command) => {
    if (command === "update_context") return { endpoint: "https://updates.test/latest.json", install: "app", version: "0.6.0" };
    if (command === "plugin:updater|check") throw new Error(failure);
    throw new Error(`unexpected command ${command}`);
  };
}

afterEach(() => vi.restoreAllMocks());

describe("the desktop updater's failures", () => {
  it.each([
    ["a bad signature", "the signature of the release did not verify with the public key", true],
    ["any other failure", "the release feed had no version field", true],
    ["being offline, which is no fault", "error sending request for url", false],
  ])("%s: reported as unhandled is %s", async (_, failure, reported) => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const updater = new AppUpdater(desktopUpdaterDeps(failingShell(failure)), () => null);
    await updater.start();
    await updater.check();
    updater.stop();
    const reports = errorReporter()
      .waiting()
      .filter((r) => r.message.includes(failure.slice(0, 20)));
    if (reported) {
      expect(reports).toEqual([expect.objectContaining({ kind: "unhandled", count: 1 })]);
      expect(reports[0]!.message).toMatch(/^UpdateError: in check \((signature|other)\)/);
      expect(logged).toHaveBeenCalledWith("Hollyvane: unhandled", expect.any(Error));
    } else {
      expect(reports).toEqual([]);
    }
  });
});
