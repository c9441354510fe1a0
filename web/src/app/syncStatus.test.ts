import { describe, expect, it } from "vitest";
import { statusLine, type StatusInput } from "./syncStatus";

const base: StatusInput = { status: "idle", quarantined: false, hold: null, pending: 0, online: true };

describe("the sync status line", () => {
  it.each([
    [{}, "check", "Synced"],
    [{ pending: 1 }, "accent", "1 change to sync"],
    [{ pending: 3 }, "accent", "3 changes to sync"],
    [{ status: "syncing", pending: 3 }, "pulse", "Syncing…"],
    [{ status: "offline" }, "faint", "Reconnecting…"],
    [{ status: "offline", online: false, pending: 1 }, "faint", "Offline · 1 change waiting"],
    [{ status: "offline", pending: 2 }, "faint", "Reconnecting… · 2 changes waiting"],
    [{ status: "quarantined", quarantined: true, pending: 4 }, "lock", "Not syncing: another account"],
    [{ status: "error" }, "alert", "Sync error"],
    [{ status: "unauthorized" }, "alert", "Sync error"],
    [{ hold: { reason: "quota", until: 9 }, pending: 5 }, "faint", "Storage full · 5 waiting"],
    [{ hold: { reason: "rate", until: 9 }, pending: 5 }, "faint", "Sending soon · 5 waiting"],
    [{ hold: { reason: "rate", until: 9 } }, "check", "Synced"],
  ] as const)("%j → %s %s", (input, mark, text) => {
    expect(statusLine({ ...base, ...input } as StatusInput)).toEqual({ mark, text });
  });
});
