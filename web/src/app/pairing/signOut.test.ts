// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import type { ApiConfig } from "../../core/api/config";
import { FakeShell } from "../boot/testing/fakeShell";
import { LOGOUT_WAIT_MS, forgetDeletedAccount, signOut } from "./signOut";

afterEach(() => vi.useRealTimers());

const paired = { serverUrl: "https://sync.example.com", token: "tok", deviceName: "Desk", accountId: "a", accountEmail: "a@example.com" };

describe("signing this computer out", () => {
  it("gives up waiting for an unreachable service after about 3 s and leaves the device unpaired", async () => {
    vi.useFakeTimers();
    const shell = new FakeShell(paired, null, ["a"]);
    shell.open = { kind: "account", id: "a" };
    const api: ApiConfig = { base: "https://sync.example.com/api", token: "tok" };
    let done = false;
    const out = signOut(false, "a", { invoke: shell.invoke, logout: () => new Promise(() => undefined), api }).then(() => {
      done = true;
    });
    await vi.advanceTimersByTimeAsync(LOGOUT_WAIT_MS - 1);
    expect(done).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await out;
    expect(shell.config).toEqual({ serverUrl: paired.serverUrl, deviceName: "Desk", accountId: "a", accountEmail: "a@example.com" });
    expect(api.token).toBeUndefined();
    expect(shell.calls).not.toContain("reset_local_data");
  });

  it("removes the local data and the account's keys when asked", async () => {
    const shell = new FakeShell(paired, null, ["a"]);
    shell.open = { kind: "account", id: "a" };
    await shell.store().putCells([{ t: "task", id: "t", f: "title", v: "x", h: "h", dirty: 1 }]);
    localStorage.setItem("hollyvane.u.a.notes.panes", "1");
    localStorage.setItem("hollyvane.u.b.notes.panes", "1");
    const logout = vi.fn(async () => undefined);
    await signOut(true, "a", { invoke: shell.invoke, logout, api: { base: "/api", token: "tok" } });
    expect(logout).toHaveBeenCalled();
    expect(shell.accounts.get("a")!.cells.size).toBe(0);
    expect(shell.config.token).toBeUndefined();
    expect(localStorage.getItem("hollyvane.u.a.notes.panes")).toBeNull();
    expect(localStorage.getItem("hollyvane.u.b.notes.panes")).toBe("1");
  });
});

describe("forgetting a deleted account", () => {
  it("clears the pairing and the account, and resets that account's store even when another is open", async () => {
    const shell = new FakeShell(paired, null, ["a", "b"]);
    shell.open = { kind: "account", id: "b" };
    await shell.accounts.get("a")!.putCells([{ t: "task", id: "t", f: "title", v: "x", h: "h", dirty: 1 }]);
    await shell.accounts.get("b")!.putCells([{ t: "task", id: "t", f: "title", v: "y", h: "h", dirty: 1 }]);
    const api: ApiConfig = { base: "/api", token: "tok" };
    await forgetDeletedAccount("a", shell.invoke, api);
    expect(shell.config).toEqual({ serverUrl: paired.serverUrl, deviceName: "Desk" });
    expect(api.token).toBeUndefined();
    expect(shell.accounts.get("a")!.cells.size).toBe(0);
    expect(shell.accounts.get("b")!.cells.size).toBe(1);
  });

  it("touches no store for an account this computer never held", async () => {
    const shell = new FakeShell(paired, null, ["b"]);
    await forgetDeletedAccount("a", shell.invoke);
    expect(shell.calls).toEqual(["config_set", "local_info"]);
  });
});
