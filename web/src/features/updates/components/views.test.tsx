// @vitest-environment jsdom
// The updater's views on a fake shell: what the updates row, the pairing
// notice and the update screen's button show in each phase, and what their
// buttons do.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { getUpdater, startUpdater } from "../updater";
import type { ReleaseHandle, UpdaterDeps } from "../model/types";
import { fakeShell, readyUpdater, resetUpdaterForTests } from "../testing/shell";
import { UpdateNotice } from "./UpdateNotice";
import { UpdateNowButton } from "./UpdateNowButton";
import { UpdatesPanel } from "./UpdatesPanel";

afterEach(() => {
  cleanup();
  resetUpdaterForTests();
});

/** A shell whose check answers `check` (in order, the last repeating). */
function shellWith(context: unknown, ...checks: (() => Promise<ReleaseHandle | null>)[]): UpdaterDeps {
  const deps = fakeShell().deps;
  let n = 0;
  return {
    ...deps,
    context: async () => context,
    check: () => checks[Math.min(n++, checks.length - 1)]!(),
  };
}

const APP = { endpoint: "https://updates.test/latest.json", install: "app", version: "0.6.0" };
const status = () => document.querySelector(".updates-panel__status");

describe("the updates row", () => {
  it.each([
    ["no updater", null, "Updates aren’t available here."],
    ["a development build", { endpoint: "https://updates.test/latest.json", install: "other", version: "0.6.0" }, "This build doesn’t update itself (a development build)."],
    ["no feed", { endpoint: null, install: "app", version: "0.6.0" }, "This build isn’t set up for automatic updates."],
  ])("with %s says why updates are off and offers no check", async (_name, context, text) => {
    render(<UpdatesPanel />);
    if (context) await act(() => startUpdater(async () => shellWith(context, async () => null)));
    expect(status()?.textContent).toBe(text);
    expect(status()?.getAttribute("aria-live")).toBe("polite");
    expect(screen.queryByRole("button")).toBeNull();
  });

  it("checks on request, then says it is up to date with the time", async () => {
    render(<UpdatesPanel />);
    await act(() => startUpdater(async () => shellWith(APP, async () => null)));
    expect(status()?.textContent).toBe("Not checked yet.");
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Check for updates" })));
    expect(status()?.textContent).toMatch(/^Hollyvane is up to date · checked \S/);
  });

  it("while checking the button is busy; a failure stays shown as the last problem", async () => {
    let fail: (error: Error) => void = () => undefined;
    const pending = () => new Promise<ReleaseHandle | null>((_resolve, reject) => (fail = reject));
    render(<UpdatesPanel />);
    await act(() => startUpdater(async () => shellWith(APP, pending)));
    act(() => void getUpdater()?.check());
    const button = screen.getByRole("button", { name: /Checking…/ });
    expect(button.getAttribute("aria-busy")).toBe("true");
    expect(status()?.textContent).toBe("Checking for updates…");
    await act(async () => fail(new Error("Connection refused")));
    expect(status()?.textContent).toMatch(/^Couldn’t reach the update server\. · checked /);
    expect(screen.getByRole("button", { name: "Check for updates" })).toBeTruthy();
  });

  it("ready: the release's notes with their line breaks, the restart button, and the earlier problem", async () => {
    let first = true;
    const shell = fakeShell("0.7.0", "Faster sync.\nFewer clicks.");
    const deps: UpdaterDeps = {
      ...shell.deps,
      check: async () => {
        if (!first) return shell.deps.check();
        first = false;
        throw new Error("could not fetch a valid release JSON");
      },
    };
    render(<UpdatesPanel />);
    await act(() => startUpdater(async () => deps));
    await act(async () => void (await getUpdater()?.check()));
    expect(status()?.textContent).toMatch(/^The update server has no update yet\./);
    await act(async () => void (await getUpdater()?.check()));

    expect(status()?.textContent).toBe("Hollyvane 0.7.0 is ready. Restart to update.");
    expect(status()?.className).toContain("--ink");
    expect(screen.getByText("What’s new in 0.7.0")).toBeTruthy();
    expect(document.querySelector(".updates-panel__notes-text")?.textContent).toBe("Faster sync.\nFewer clicks.");
    expect(screen.queryByText(/^Last time:/)).toBeNull();
    expect(screen.queryByRole("button", { name: "Check for updates" })).toBeNull();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Restart to update" })));
    expect([shell.installs, shell.relaunches]).toEqual([["0.7.0"], 1]);
    expect(screen.getByRole("button", { name: /Saving and restarting…/ }).getAttribute("aria-busy")).toBe("true");
  });

  it("a failed install is the status, then the last problem while the next check runs", async () => {
    const shell = fakeShell("0.7.0");
    let calls = 0;
    const deps: UpdaterDeps = {
      ...shell.deps,
      check: async () => {
        if (calls++ > 0) return new Promise<ReleaseHandle | null>(() => undefined);
        const release = await shell.deps.check();
        return release && { ...release, install: () => Promise.reject(new Error("disk full")) };
      },
    };
    render(<UpdatesPanel />);
    await act(() => startUpdater(async () => deps));
    await act(async () => void (await getUpdater()?.check()));
    await act(async () => void (await getUpdater()?.restart(false)));
    expect(status()?.textContent).toBe("Couldn’t install the update.");
    expect(screen.queryByText(/^Last time:/)).toBeNull();
    act(() => void getUpdater()?.check());
    expect(status()?.textContent).toBe("Checking for updates…");
    expect(screen.getByText("Last time: Couldn’t install the update.")).toBeTruthy();
  });
});

describe("the pairing screen's notice", () => {
  it("shows only once a release is ready", async () => {
    render(<UpdateNotice />);
    expect(document.body.textContent).toBe("");
    await act(() => readyUpdater(fakeShell("0.7.0")));
    expect(screen.getByRole("status").textContent).toContain("Hollyvane 0.7.0 is ready.");
    expect(screen.getByRole("button", { name: "Restart to update" })).toBeTruthy();
  });
});

describe("the update screen's button", () => {
  it("checks, downloads and restarts in one press, without asking about unsynced changes", async () => {
    const shell = fakeShell("0.7.0");
    render(<UpdateNowButton />);
    await act(() => startUpdater(async () => shell.deps));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Update now" })));
    expect([shell.installs, shell.relaunches]).toEqual([["0.7.0"], 1]);
    expect(screen.getByText("Hollyvane 0.7.0 is ready.")).toBeTruthy();
  });

  it("with nothing newer says so; after a failure shows the problem instead", async () => {
    render(<UpdateNowButton />);
    await act(() =>
      startUpdater(async () =>
        shellWith(
          APP,
          async () => null,
          async () => Promise.reject(new Error("minisign: the signature doesn't match")),
        ),
      ),
    );
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Update now" })));
    expect(screen.getByText("No newer version is on the update server yet. Try again later.")).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Update now" })));
    expect(screen.queryByText(/No newer version/)).toBeNull();
    expect(screen.getByText("An update was found, but its signature didn’t check out, so it wasn’t installed.")).toBeTruthy();
  });

  it("shows the download's progress as its label while busy", async () => {
    const shell = fakeShell("0.7.0");
    let emit: ((received: number) => void) | null = null;
    const deps: UpdaterDeps = {
      ...shell.deps,
      check: async () => {
        const release = await shell.deps.check();
        return (
          release && {
            ...release,
            download: (onEvent) =>
              new Promise(() => {
                onEvent({ event: "Started", data: { contentLength: 200 } });
                emit = (chunkLength) => onEvent({ event: "Progress", data: { chunkLength } });
              }),
          }
        );
      },
    };
    render(<UpdateNowButton />);
    await act(() => startUpdater(async () => deps));
    act(() => void getUpdater()?.updateNow());
    await act(async () => undefined);
    expect(screen.getByRole("button").textContent).toContain("Downloading Hollyvane 0.7.0… 0%");
    expect(screen.getByRole("button").getAttribute("aria-busy")).toBe("true");
    expect(emit).not.toBeNull();
  });
});
