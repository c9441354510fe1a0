// @vitest-environment jsdom
// The account section over a fake service: devices and signing one out, the
// pairing code's countdown, browser sign-out when the service can't be told,
// and the deletion flow's steps.
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EngineContext } from "../../../bindings/engineContext";
import { FrameEnvContext } from "../../../bindings/env";
import { HttpError } from "../../../core/api/errors";
import type { RecordEngine } from "../../../core/data/engine";
import type { DeviceList, Me } from "../../../core/api/service";
import { openTestEngine } from "../../tasks/testing/engine";
import { AccountActionsContext, type AccountActions, type OtherAccountAccess } from "./accountActions";
import { AccountSettings } from "./AccountSettings";
import { accountInSettings } from "./accountInSettings";
import { InSettings, type RowTarget } from "../../settings/testing";
import { MemoryRouter, useLocation } from "react-router";
import { removeAccount, setAccountEntry } from "../../../core/storage/accounts";
import { changeSyncState } from "../../../core/sync/state";
import { datePreferences, setDatePreferences } from "../../../lib/dates/format";

const NOW = Date.UTC(2026, 5, 15, 12);

function me(role = "member", kind = "web"): Me {
  return {
    user: { id: "u1", email: "ada@example.org", role },
    device: { kind, name: "Chromium" },
    google: { connected: false, email: null, needs_reauth: false, missing: [] },
    moved_to: null,
  };
}

function devices(): DeviceList {
  return {
    devices: [
      { id: "d1", name: "Chromium", kind: "web", current: true, last_seen: NOW / 1000 },
      { id: "d2", name: "Laptop", kind: "desktop", current: false, last_seen: NOW / 1000 - 26 * 3600 },
    ],
    idle_days: { web: 365, desktop: 0 },
  };
}

function fakeActions(over: Partial<AccountActions> = {}) {
  const api = {
    devices: vi.fn(async () => devices()),
    revokeDevice: vi.fn(async (_id: string) => undefined),
    pairCode: vi.fn(async () => ({ code: "ABCD-2345", expires_in: 600 })),
    googleStartUrl: () => "/api/auth/google/start",
    deleteAccount: vi.fn(async (_email: string) => undefined),
  };
  const actions: AccountActions = {
    api,
    account: "u1",
    signOutBrowser: vi.fn(async () => true),
    signOutDesktop: vi.fn(async () => undefined),
    forgetDeleted: vi.fn(async () => undefined),
    leave: vi.fn(),
    ...over,
  };
  return { api, actions };
}

let engine: RecordEngine;
beforeEach(async () => {
  vi.useFakeTimers({ toFake: ["Date", "setInterval", "clearInterval", "setTimeout", "clearTimeout"] });
  vi.setSystemTime(NOW);
  engine = await openTestEngine();
  window.history.replaceState(null, "", "/settings");
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const DESKTOP = { serverUrl: "https://sync.example.org/", deviceName: "Laptop", accountEmail: "ada@example.org" };

function Where() {
  return <output data-testid="where">{useLocation().pathname}</output>;
}

async function show(actions: AccountActions, who: Me | null = me(), desktop: typeof DESKTOP | null = null, target?: RowTarget) {
  render(
    <MemoryRouter initialEntries={["/settings"]}>
      <AccountActionsContext.Provider value={actions}>
        <EngineContext.Provider value={engine}>
          <FrameEnvContext.Provider value={{ me: who, desktop }}>
            <InSettings sections={[accountInSettings]} {...(target ? { target } : {})}>
              <AccountSettings />
            </InSettings>
          </FrameEnvContext.Provider>
        </EngineContext.Provider>
      </AccountActionsContext.Provider>
      <Where />
    </MemoryRouter>,
  );
  await act(async () => undefined);
}

describe("the section's rows", () => {
  it.each([
    ["identity", "Signed in as", null],
    ["google", "Google", "Calendar and Drive use it."],
    ["local-data", "Sync", null],
    ["devices", "Devices", "Browsers and desktop apps signed in."],
    ["pair", "Desktop app", "Sign it in with a one-time code."],
    ["export", "Export your data", "Everything, as a ZIP you can open anywhere."],
    ["sign-out", "Sign out", "Removes Hollyvane’s data from this browser."],
    ["delete-account", "Delete account", "Everything goes; kept 30 days, then erased."],
  ])("draws %s with its label, hint and anchor", async (id, label, hint) => {
    await show(fakeActions().actions);
    const row = document.getElementById(`settings-${id}`);
    expect(row?.getAttribute("data-settings-row")).toBe(id);
    expect(row!.querySelector(".settings-row__title strong")?.textContent).toBe(label);
    expect(row!.querySelector(".settings-row__hint")?.textContent ?? null).toBe(hint);
  });

  it("focuses and rings the delete-account row a link points at", async () => {
    await show(fakeActions().actions, me(), null, { id: "delete-account", serial: "1" });
    await act(async () => void vi.advanceTimersByTime(100));
    const row = document.getElementById("settings-delete-account")!;
    expect(row.classList.contains("is-ringing")).toBe(true);
    expect(document.activeElement).toBe(within(row).getByRole("button", { name: "Delete account…" }));
  });

  it("names the account by the e-mail this browser stored when the service can't be asked", async () => {
    setAccountEntry("u1", { email: "stored@example.org", dbs: "scoped" });
    try {
      await show(fakeActions().actions, null);
      expect(document.querySelector("#settings-identity .account__name")?.textContent).toBe("stored@example.org");
    } finally {
      removeAccount("u1");
    }
  });

  it.each([
    [["calendar"], "Google Calendar wasn’t shared with Hollyvane, so your calendar isn’t shown or updated. Everything else works."],
    [["calendar", "drive"], "Google Calendar and Drive weren’t shared with Hollyvane, so your calendar, Drive backups and file uploads to Drive are paused. Everything else works."],
  ])("says what missing %j stops, as the banner does, with Grant access", async (missing, text) => {
    const who = me();
    who.google = { connected: true, email: "ada@gmail.com", needs_reauth: false, missing };
    await show(fakeActions().actions, who);
    const row = within(document.getElementById("settings-google")!);
    expect(row.getByText(text)).toBeTruthy();
    expect(row.getByRole("link", { name: "Grant access" }).getAttribute("href")).toBe("/api/auth/google/start?purpose=reauth&then=grant");
  });

  it("tells the last sync's time in the user's time format", async () => {
    const before = datePreferences().timeFormat;
    setDatePreferences({ timeFormat: "24h" });
    try {
      changeSyncState(engine, { lastSyncedAt: new Date(2026, 5, 15, 21, 7).getTime() });
      await show(fakeActions().actions);
      expect(document.querySelector("#settings-local-data .account__status")?.textContent).toBe(" Everything is synced · last sync 21:07");
    } finally {
      setDatePreferences({ timeFormat: before });
    }
  });

  it("gives a device's last use its full time in the user's formats", async () => {
    const before = { ...datePreferences() };
    setDatePreferences({ timeFormat: "24h", dateFormat: "iso" });
    try {
      await show(fakeActions().actions);
      const seen = new Date(NOW - 26 * 3600 * 1000);
      const pad = (n: number) => String(n).padStart(2, "0");
      const expected = `${seen.getFullYear()}-${pad(seen.getMonth() + 1)}-${pad(seen.getDate())}, ${pad(seen.getHours())}:${pad(seen.getMinutes())}`;
      expect(screen.getByText("Desktop app · used yesterday").getAttribute("title")).toBe(expected);
    } finally {
      setDatePreferences(before);
    }
  });

  it("opens the admin console inside the app", async () => {
    const { actions } = fakeActions();
    await show(actions, me("owner"));
    fireEvent.click(screen.getByRole("link", { name: "Open admin" }));
    expect(screen.getByTestId("where").textContent).toBe("/admin");
    expect(actions.leave).not.toHaveBeenCalled();
  });
});

describe("the account section", () => {
  it("lists the devices with their last use and the idle rule, and signs another one out", async () => {
    const { api, actions } = fakeActions();
    await show(actions);
    expect(screen.getByText("Chromium (this device)")).toBeTruthy();
    expect(screen.getByText("Browser · in use now")).toBeTruthy();
    expect(screen.getByText("Desktop app · used yesterday")).toBeTruthy();
    expect(screen.getByText("Browsers sign out after a year unused.")).toBeTruthy();
    expect(screen.getAllByRole("button", { name: "Sign out" })).toHaveLength(1);

    fireEvent.click(screen.getByRole("button", { name: "Sign out" }));
    expect(screen.getByText("Sign out “Laptop”?")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Sign out device" }));
    await act(async () => undefined);
    expect(api.revokeDevice).toHaveBeenCalledWith("d2");
    expect(api.devices).toHaveBeenCalledTimes(2);
  });

  it("counts a pairing code down from 10:00 to expired, reloading devices every 5 s only while it lives", async () => {
    const { api, actions } = fakeActions();
    await show(actions);
    fireEvent.click(screen.getByRole("button", { name: "Pair a desktop app" }));
    await act(async () => undefined);
    const text = () => screen.getByRole("group", { name: "Pairing code" }).textContent;
    expect(text()).toContain("Enter ABCD-2345 in the desktop app. It works once · 10:00 left");
    await act(async () => vi.advanceTimersByTime(5000));
    expect(text()).toContain("9:55 left");
    const loads = api.devices.mock.calls.length;
    expect(loads).toBeGreaterThanOrEqual(2);
    await act(async () => vi.advanceTimersByTime(595_000));
    expect(text()).toContain("That code has expired.");
    const atExpiry = api.devices.mock.calls.length;
    await act(async () => vi.advanceTimersByTime(30_000));
    expect(api.devices.mock.calls.length).toBe(atExpiry);
    expect(screen.getByRole("button", { name: "Get a new code" })).toBeTruthy();
  });

  it("has no pairing on a desktop's device kind", async () => {
    await show(fakeActions().actions, me("member", "desktop"));
    expect(screen.queryByRole("button", { name: "Pair a desktop app" })).toBeNull();
  });

  it("asks before removing data when the service couldn't be told of the sign-out", async () => {
    let answer: Promise<boolean> | null = null;
    const signOutBrowser = vi.fn(async (confirm: (error: unknown) => Promise<boolean>) => {
      answer = confirm(new TypeError("Failed to fetch"));
      return answer;
    });
    const { actions } = fakeActions({ signOutBrowser });
    await show(actions);
    fireEvent.click(screen.getByRole("button", { name: "Sign out…" }));
    fireEvent.click(within(screen.getByRole("alertdialog")).getByRole("button", { name: "Sign out" }));
    await act(async () => undefined);
    expect(screen.getByText(/Signing out didn’t reach the server/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await act(async () => undefined);
    expect(await answer).toBe(false);
    expect(actions.leave).not.toHaveBeenCalled();
  });

  it("leaves for / after a sign-out that removed the data", async () => {
    const { actions } = fakeActions();
    await show(actions);
    fireEvent.click(screen.getByRole("button", { name: "Sign out…" }));
    fireEvent.click(within(screen.getByRole("alertdialog")).getByRole("button", { name: "Sign out" }));
    await act(async () => undefined);
    expect(actions.leave).toHaveBeenCalledWith("/");
  });
});

describe("deleting the account", () => {
  it("walks explain → reauth, and back from reauth=ok confirms with the address typed in any case", async () => {
    const { api, actions } = fakeActions();
    await show(actions);
    fireEvent.click(screen.getByRole("button", { name: "Delete account…" }));
    const copy = within(screen.getByText("Want a copy first?").parentElement!);
    expect(copy.getByRole("button", { name: "Export your data" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    expect(screen.getByRole("link", { name: "Sign in with Google" }).getAttribute("href")).toBe(
      "/api/auth/google/start?purpose=reauth&then=account",
    );
    cleanup();

    window.history.replaceState(null, "", "/settings?section=account&reauth=ok");
    await show(actions);
    expect(window.location.search).toBe("?section=account");
    const button = () => screen.getByRole("button", { name: "Delete my account" }) as HTMLButtonElement;
    expect(button().disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("Type your email to confirm"), { target: { value: " ADA@EXAMPLE.ORG" } });
    expect(button().disabled).toBe(false);
    fireEvent.click(button());
    await act(async () => undefined);
    expect(api.deleteAccount).toHaveBeenCalledWith(" ADA@EXAMPLE.ORG");
    expect(actions.forgetDeleted).toHaveBeenCalledWith("u1");
    expect(actions.leave).toHaveBeenCalledWith("/?login_error=account_deleted");
  });

  it("goes back to “Confirm it’s you” when the service wants a fresh sign-in", async () => {
    const { api, actions } = fakeActions();
    api.deleteAccount.mockRejectedValueOnce(new HttpError(403, "Forbidden", { error: "reauth_required" }));
    window.history.replaceState(null, "", "/settings?reauth=ok");
    await show(actions);
    fireEvent.change(screen.getByLabelText("Type your email to confirm"), { target: { value: "ada@example.org" } });
    fireEvent.click(screen.getByRole("button", { name: "Delete my account" }));
    await act(async () => undefined);
    expect(screen.getByText("Confirm it’s you")).toBeTruthy();
    expect(screen.getByRole("alert").textContent).toBe("It’s been a while since you signed in again. Sign in once more, then delete.");
    expect(actions.leave).not.toHaveBeenCalled();
  });

  it("opens reauth with the mismatch note, and never for the owner", async () => {
    window.history.replaceState(null, "", "/settings?reauth_error=mismatch");
    await show(fakeActions().actions);
    expect(screen.getByRole("alert").textContent).toBe(
      "That was a different Google account. Sign in with the one you use for Hollyvane.",
    );
    cleanup();
    window.history.replaceState(null, "", "/settings?reauth=ok");
    await show(fakeActions().actions, me("owner"));
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect((screen.getByRole("button", { name: "Delete account…" }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText(/This is the owner account/)).toBeTruthy();
  });
});

describe("on the desktop", () => {
  it("has no pairing, and sends deletion to the web", async () => {
    await show(fakeActions().actions, me("member", "desktop"), DESKTOP);
    expect(screen.queryByRole("button", { name: "Pair a desktop app" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Delete account…" })).toBeNull();
    expect(screen.getByText("https://sync.example.org/settings?section=account#settings-delete-account")).toBeTruthy();
    expect(screen.getByText("Connect from Hollyvane on the web.")).toBeTruthy();
  });

  it.each([
    [false, "Sign out"],
    [true, "Sign out and remove data"],
  ])("signs out with removal %s through the shell", async (remove, label) => {
    const { actions } = fakeActions();
    await engine.set("task", "t1", { title: "Unsynced" });
    await show(actions, me("member", "desktop"), DESKTOP);
    fireEvent.click(screen.getByRole("button", { name: "Sign out of this computer…" }));
    const dialog = within(screen.getByRole("alertdialog"));
    expect(dialog.getByText(/changes? not synced yet; they stay on this computer/)).toBeTruthy();
    if (remove) {
      fireEvent.click(dialog.getByRole("checkbox", { name: "Also remove the notes and tasks stored on this computer" }));
      expect(dialog.getByText(/not synced yet and will be lost\./)).toBeTruthy();
    }
    fireEvent.click(dialog.getByRole("button", { name: label }));
    await act(async () => undefined);
    expect(actions.signOutDesktop).toHaveBeenCalledWith(remove, "u1");
    expect(actions.leave).toHaveBeenCalledWith("/");
  });

  it("shows a failed sign-out under the button and stays", async () => {
    const { actions } = fakeActions({ signOutDesktop: vi.fn(async () => Promise.reject(new Error("shell said no"))) });
    await show(actions, me("member", "desktop"), DESKTOP);
    fireEvent.click(screen.getByRole("button", { name: "Sign out of this computer…" }));
    fireEvent.click(within(screen.getByRole("alertdialog")).getByRole("button", { name: "Sign out" }));
    await act(async () => undefined);
    expect(screen.getByRole("alert").textContent).toBe("Couldn't sign out: shell said no");
    expect(actions.leave).not.toHaveBeenCalled();
  });
});

describe("another account's local data", () => {
  function access(over: Partial<OtherAccountAccess> = {}): OtherAccountAccess {
    return {
      read: vi.fn(async () => ({ cells: 12, notes: 1, files: 0 })),
      openExport: vi.fn(async () => ({
        epoch: null,
        cells: async () => [],
        notes: async () => [],
        fileIds: async () => [],
        file: async () => null,
        close: () => undefined,
      })),
      discard: vi.fn(async () => undefined),
      ...over,
    };
  }

  it("shows the browser's card with its counts, and discards after asking", async () => {
    const other = access();
    await show(fakeActions({ otherAccount: other }).actions);
    expect(screen.getByText("Local data from another account")).toBeTruthy();
    expect(
      screen.getByText(
        "This browser still holds Hollyvane data from an earlier version (12 saved values, 1 note) that doesn’t belong to the account signed in now. It isn’t synced or shown anywhere. Export it as a file to keep it, or discard it.",
      ),
    ).toBeTruthy();
    expect(screen.getByRole("button", { name: "Export (JSON)" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Discard" }));
    const dialog = within(screen.getByRole("alertdialog", { name: "Discard the other account’s local data?" }));
    expect(dialog.getByText("Deletes it from this browser. Anything in it that never reached its server is lost unless you exported it.")).toBeTruthy();
    fireEvent.click(dialog.getByRole("button", { name: "Discard" }));
    await act(async () => undefined);
    expect(other.discard).toHaveBeenCalledTimes(1);
    expect(screen.queryByText("Local data from another account")).toBeNull();
  });

  it("keeps the card when discarding fails", async () => {
    const other = access({ discard: vi.fn(async () => Promise.reject(new Error("still open in another tab"))) });
    await show(fakeActions({ otherAccount: other }).actions);
    fireEvent.click(screen.getByRole("button", { name: "Discard" }));
    fireEvent.click(within(screen.getByRole("alertdialog")).getByRole("button", { name: "Discard" }));
    await act(async () => undefined);
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(screen.getByText("Local data from another account")).toBeTruthy();
  });

  it("has no export on the desktop, and no card without such data", async () => {
    await show(fakeActions({ otherAccount: access({ openExport: undefined }) }).actions, me("member", "desktop"), DESKTOP);
    expect(screen.getByText(/^This computer still holds .* Discard it once you no longer need it\.$/)).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Export (JSON)" })).toBeNull();
    cleanup();
    await show(fakeActions({ otherAccount: access({ read: async () => null }) }).actions);
    expect(screen.queryByText("Local data from another account")).toBeNull();
  });
});
