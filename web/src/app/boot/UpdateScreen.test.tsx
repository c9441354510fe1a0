// @vitest-environment jsdom
// The screen shown when the service refuses this version: on a desktop that
// updates itself it offers the update in place; elsewhere it links to the
// download page.
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { startUpdater } from "../../features/updates";
import { fakeShell, resetUpdaterForTests } from "../../features/updates/testing/shell";
import { DOWNLOAD_PAGE, UpdateScreen, downloadPage } from "./UpdateScreen";

afterEach(() => {
  cleanup();
  resetUpdaterForTests();
});

const FEED = "https://updates.test/stable/latest.json";
const lead = () => document.querySelector(".boot-card__lead")?.textContent;

describe("the update screen", () => {
  it("on a desktop that updates itself: update from here, or the feed's folder by hand", async () => {
    const shell = fakeShell("0.7.0");
    const context = { endpoint: FEED, install: "app", version: "0.6.0" };
    const deps = { ...shell.deps, context: async () => context };
    await act(() => startUpdater(async () => deps));
    render(<UpdateScreen shell={async () => context} />);
    await act(async () => undefined);

    expect(lead()).toBe(
      "This version of Hollyvane is too old for the server, so it has stopped syncing. Update it from here. " +
        "Your notes and tasks on this computer are kept and sync once you’ve updated.",
    );
    expect(screen.getByRole("button", { name: "Update now" })).toBeTruthy();
    expect(screen.getByText("Or download it yourself:")).toBeTruthy();
    expect(screen.getByText("https://updates.test/stable/")).toBeTruthy();
    expect(screen.queryByRole("link")).toBeNull();
  });

  it("on a desktop that can't update itself: install and open it again", async () => {
    const context = { endpoint: FEED, install: "other", version: "0.6.0" };
    await act(() => startUpdater(async () => ({ ...fakeShell().deps, context: async () => context })));
    render(<UpdateScreen shell={async () => context} />);
    await act(async () => undefined);
    expect(lead()).toContain("stopped syncing. Install the latest version and open it again. Your notes and tasks on this computer");
    expect(screen.queryByRole("button", { name: "Update now" })).toBeNull();
    expect(screen.getByRole("link", { name: /Download the latest version/ }).getAttribute("href")).toBe("https://updates.test/stable/");
  });

  it("in a browser: the download page, opened without a referrer", () => {
    render(<UpdateScreen shell={null} />);
    expect(lead()).toContain("Install the latest version. Your notes and tasks on this device");
    const link = screen.getByRole("link", { name: /Download the latest version/ });
    expect([link.getAttribute("href"), link.getAttribute("target"), link.getAttribute("rel")]).toEqual([
      DOWNLOAD_PAGE,
      "_blank",
      "noreferrer noopener",
    ]);
  });

  it.each([
    [FEED, "https://updates.test/stable/"],
    [null, DOWNLOAD_PAGE],
    ["not a url", DOWNLOAD_PAGE],
    ["javascript:alert(1)//x/y", DOWNLOAD_PAGE],
  ])("the download page for feed %s is %s", (endpoint, page) => {
    expect(downloadPage(endpoint)).toBe(page);
  });
});
