import { describe, expect, it } from "vitest";
import type { Hold, SyncStatus } from "../../../core/sync/state";
import { DISMISS_KEYS, OFFLINE_BANNER_DELAY, decideBanners, offlineSince, settledStatus, type BannerInput, type GoogleState } from "./banners";
import { snapshotOf as snapshotFrom, type EngineSaveState, type OtherPending, type SyncStateRead, type UploadInfo } from "./snapshot";
import { syncStatusView, uploadPercent } from "./syncStatus";

/** A record engine and its sync state as far as the frame reads them. */
type EngineSyncState = SyncStateRead & EngineSaveState;

const snapshotOf = (engine: EngineSyncState, others: OtherPending, online: boolean) => snapshotFrom(engine, engine, others, online);

function fakeEngine(over: Partial<Omit<EngineSyncState, "pendingCount">> & { dirty?: number } = {}): EngineSyncState {
  const { dirty = 0, ...rest } = over;
  return { status: "idle", quarantine: null, hold: null, lastError: null, saveError: null, pendingCount: () => dirty, ...rest };
}

const none: OtherPending = { bodiesPending: 0, uploadsPending: 0, uploads: [] };
const quota: Hold = { reason: "quota", until: 0 };
const rate: Hold = { reason: "rate", until: 0 };
const uploading = (sent: number, size: number): UploadInfo => ({ size, sent, state: "uploading", error: null });
const failed = (error: string | null): UploadInfo => ({ size: 10, sent: 0, state: "failed", error });

describe("sync status", () => {
  const cases: [name: string, engine: EngineSyncState, others: OtherPending, online: boolean, mark: string, text: string][] = [
    ["synced", fakeEngine(), none, true, "check", "Synced"],
    ["syncing beats everything", fakeEngine({ status: "syncing", dirty: 3, hold: quota }), none, true, "pulse", "Syncing…"],
    ["offline, browser online", fakeEngine({ status: "offline" }), none, true, "faint", "Reconnecting…"],
    ["offline, browser offline", fakeEngine({ status: "offline" }), none, false, "faint", "Offline"],
    ["offline with one waiting", fakeEngine({ status: "offline", dirty: 1 }), none, false, "faint", "Offline · 1 change waiting"],
    [
      "offline counts bodies and files",
      fakeEngine({ status: "offline", dirty: 2 }),
      { bodiesPending: 1, uploadsPending: 1, uploads: [] },
      true,
      "faint",
      "Reconnecting… · 4 changes waiting",
    ],
    ["quarantined", fakeEngine({ status: "quarantined", quarantine: new Error("x") }), none, true, "lock", "Not syncing: another account"],
    ["error", fakeEngine({ status: "error", dirty: 2 }), none, true, "alert", "Sync error"],
    ["unauthorized", fakeEngine({ status: "unauthorized" }), none, true, "alert", "Sync error"],
    ["quota hold", fakeEngine({ hold: quota, dirty: 5 }), none, true, "faint", "Storage full · 5 waiting"],
    ["rate hold", fakeEngine({ hold: rate, dirty: 1 }), none, true, "faint", "Sending soon · 1 waiting"],
    ["a hold with nothing waiting", fakeEngine({ hold: rate }), none, true, "check", "Synced"],
    ["uploading", fakeEngine(), { bodiesPending: 0, uploadsPending: 1, uploads: [uploading(333, 1000)] }, true, "pulse", "Uploading 33%"],
    [
      "uploading with more to sync",
      fakeEngine({ dirty: 1 }),
      { bodiesPending: 0, uploadsPending: 1, uploads: [uploading(0, 0)] },
      true,
      "pulse",
      "Uploading 0% · 2 to sync",
    ],
    ["one change", fakeEngine({ dirty: 1 }), none, true, "accent", "1 change to sync"],
    ["bodies only", fakeEngine(), { bodiesPending: 2, uploadsPending: 0, uploads: [] }, true, "accent", "2 changes to sync"],
  ];
  it.each(cases)("%s", (_name, engine, others, online, mark, text) => {
    const view = syncStatusView(snapshotOf(engine, others, online));
    expect([view.mark, view.text]).toEqual([mark, text]);
  });

  it("explains itself with the last error, else offers to sync", () => {
    expect(syncStatusView(snapshotOf(fakeEngine({ status: "error", lastError: "quota" }), none, true)).tooltip).toBe("quota");
    expect(syncStatusView(snapshotOf(fakeEngine(), none, true)).tooltip).toBe("Sync now");
  });

  it("rounds upload progress down and never past 100", () => {
    expect([uploadPercent({ sent: 999, size: 1000 }), uploadPercent({ sent: 5, size: 0 }), uploadPercent({ sent: 12, size: 10 })]).toEqual([99, 0, 100]);
  });
});

function input(over: { engine?: EngineSyncState; others?: OtherPending; offlineLong?: boolean; desktop?: boolean; google?: GoogleState | null; dismissed?: string[] } = {}): BannerInput {
  return {
    sync: snapshotOf(over.engine ?? fakeEngine(), over.others ?? none, true),
    offlineLong: over.offlineLong ?? false,
    desktop: over.desktop ?? false,
    google: over.google ?? null,
    dismissed: new Set(over.dismissed ?? []),
    apiBase: "/api",
  };
}

const texts = (i: BannerInput) => decideBanners(i).map((b) => `${b.id}: ${b.lead ?? ""}${b.text}`);
const ids = (i: BannerInput) => decideBanners(i).map((b) => b.id);

describe("banners", () => {
  it("shows at most one of quarantine, offline, sync error and full storage, in that order", () => {
    const all = { status: "error" as SyncStatus, quarantine: new Error("x"), hold: quota };
    expect(ids(input({ engine: fakeEngine(all), offlineLong: true }))).toEqual(["quarantine"]);
    expect(ids(input({ engine: fakeEngine({ ...all, quarantine: null }), offlineLong: true }))).toEqual(["offline"]);
    expect(ids(input({ engine: fakeEngine({ ...all, quarantine: null }), offlineLong: true, dismissed: [DISMISS_KEYS.offline] }))).toEqual(["sync-error"]);
    expect(ids(input({ engine: fakeEngine({ ...all, quarantine: null, status: "idle" }) }))).toEqual(["quota"]);
    expect(ids(input({ engine: fakeEngine({ hold: rate, dirty: 4 }) }))).toEqual([]);
  });

  it("says which kind of window holds another account's data", () => {
    const q = fakeEngine({ status: "quarantined", quarantine: new Error("x") });
    expect(texts(input({ engine: q, desktop: true }))).toEqual([
      "quarantine: Signed in as another account. The data in this window belongs to a different Hollyvane account, so nothing was synced. Reload to open the signed-in account.",
    ]);
    expect(texts(input({ engine: q }))[0]).toContain("The data in this tab belongs");
    expect(decideBanners(input({ engine: q }))[0]!.action).toEqual({ kind: "reload", label: "Reload" });
  });

  it("counts what is waiting in the offline and full-storage banners", () => {
    expect(texts(input({ offlineLong: true }))).toEqual(["offline: You’re offline. Changes are saved on this device and sync when you’re back."]);
    expect(texts(input({ offlineLong: true, engine: fakeEngine({ dirty: 2 }), others: { ...none, bodiesPending: 1 } }))).toEqual([
      "offline: You’re offline. Changes are saved on this device (3 waiting) and sync when you’re back.",
    ]);
    expect(texts(input({ engine: fakeEngine({ hold: quota, dirty: 7 }) }))).toEqual([
      "quota: Your Hollyvane storage is full. New changes are saved on this device (7 waiting) and sync once there’s room again.",
    ]);
  });

  it("tells about failed uploads after the first banner, with the first error", () => {
    const one = { ...none, uploads: [failed("Storage full"), uploading(1, 2)] };
    const two = { ...none, uploads: [failed(null), failed("too big")] };
    expect(texts(input({ engine: fakeEngine({ status: "error" }), others: one }))).toEqual([
      "sync-error: Some changes couldn’t sync. They’re kept on this device.",
      "uploads: A file couldn’t upload · Storage full. It’s kept on this device.",
    ]);
    expect(texts(input({ others: two }))).toEqual(["uploads: 2 files couldn’t upload. They’re kept on this device."]);
  });

  it("says plainly when saving on this device failed", () => {
    const banners = decideBanners(input({ engine: fakeEngine({ saveError: "QuotaExceededError" }), desktop: true }));
    expect(banners.map((b) => b.id)).toEqual(["save-error"]);
    expect(banners[0]!.action?.kind).toBe("save");
    expect(banners[0]!.text).toContain("this window");
  });

  it("asks to reconnect Google, on the desktop from the web", () => {
    const expired: GoogleState = { connected: true, needs_reauth: true, missing: ["calendar"] };
    const web = decideBanners(input({ google: expired }));
    expect(web.map((b) => [b.id, b.text, b.action])).toEqual([
      ["google-reauth", "Google access expired. Calendar and Drive are paused.", { kind: "link", label: "Reconnect", href: "/api/auth/google/start" }],
    ]);
    const desktop = decideBanners(input({ google: expired, desktop: true }));
    expect(desktop.map((b) => [b.text, b.action])).toEqual([["Google access expired. Calendar and Drive are paused — reconnect from Hollyvane on the web.", undefined]]);
    expect(ids(input({ google: expired, dismissed: [DISMISS_KEYS.google] }))).toEqual([]);
  });

  it("names the Google permissions that are missing", () => {
    const missing = (m: string[], desktop = false) =>
      decideBanners(input({ google: { connected: true, needs_reauth: false, missing: m }, desktop })).map((b) => b.text);
    expect(missing(["calendar", "drive"])[0]).toMatch(/^Google Calendar and Drive weren’t shared/);
    expect(missing(["calendar"])[0]).toMatch(/^Google Calendar wasn’t shared.*Everything else works\.$/);
    expect(missing(["drive"], true)[0]).toMatch(/Markdown copy.*Everything else works\. Grant access from Hollyvane on the web\.$/);
    expect(missing([])).toEqual([]);
    expect(missing(["contacts"])).toEqual([]);
    const web = decideBanners(input({ google: { connected: true, needs_reauth: false, missing: ["drive"] } }))[0]!;
    expect(web.action).toEqual({ kind: "link", label: "Grant access", href: "/api/auth/google/start?purpose=reauth&then=grant" });
    expect(decideBanners(input({ google: { connected: false, needs_reauth: false, missing: ["drive"] } }))).toEqual([]);
  });

  it("keeps the order quarantine, save, uploads, Google", () => {
    const everything = input({
      engine: fakeEngine({ status: "quarantined", quarantine: new Error("x"), saveError: "disk" }),
      others: { ...none, uploads: [failed(null)] },
      google: { connected: true, needs_reauth: true, missing: [] },
    });
    expect(ids(everything)).toEqual(["quarantine", "save-error", "uploads", "google-reauth"]);
  });
});

describe("the offline clock", () => {
  it("runs while offline and resets once back", () => {
    let since: number | null = null;
    since = offlineSince(since, true, 1000);
    since = offlineSince(since, true, 1000 + OFFLINE_BANNER_DELAY);
    expect(since).toBe(1000);
    since = offlineSince(since, false, 40_000);
    expect(since).toBeNull();
    expect(offlineSince(since, true, 50_000)).toBe(50_000);
  });

  it("keeps the status from before a run while the run goes on", () => {
    let status: SyncStatus = "idle";
    const seen: SyncStatus[] = [];
    for (const next of ["offline", "syncing", "offline", "syncing", "idle"] as SyncStatus[]) {
      status = settledStatus(status, next);
      seen.push(status);
    }
    expect(seen).toEqual(["offline", "offline", "offline", "offline", "idle"]);
  });
});
