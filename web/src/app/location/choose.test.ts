import { describe, expect, it } from "vitest";
import { readMe, type Me } from "../../core/api/service";
import { FakeShell, type FakeConfig, type FakeLegacy } from "../boot/testing/fakeShell";
import { readConfig } from "../pairing/config";
import { chooseLocation, desktopLegacyOwner } from "./choose";
import { desktopLocalData } from "./desktop";
import { hasLegacyData, readLocalInfo, type LegacyInfo } from "./localInfo";
import type { ProbeReply } from "./probe";

const ME = (id: string | null, email = `${id}@example.com`): Me => readMe({ user: id ? { id, email } : null });
const legacy = (l: Partial<LegacyInfo>): LegacyInfo => ({ cells: 0, docs: 0, files: 0, epoch: null, accountId: null, ...l });
const probeOf = (reply: ProbeReply | Error) => async () => {
  if (reply instanceof Error) throw reply;
  return reply;
};

describe("desktopLegacyOwner", () => {
  it.each([
    ["its accountId is this account", legacy({ cells: 3, accountId: "a" }), true, { account: "b", epoch: null }, "mine"],
    ["its accountId is another", legacy({ cells: 3, accountId: "b" }), true, { account: "a", epoch: null }, "other"],
    ["offline, no accountId", legacy({ cells: 3 }), false, { account: "a", epoch: null }, "unknown"],
    ["the probe fails", legacy({ cells: 3 }), true, new Error("offline"), "unknown"],
    ["same epoch at the service", legacy({ cells: 3, epoch: "e1" }), true, { account: "a", epoch: "e1" }, "mine"],
    ["another epoch at the service", legacy({ cells: 3, epoch: "e1" }), true, { account: "a", epoch: "e2" }, "other"],
    ["data without an epoch", legacy({ cells: 3 }), true, { account: "a", epoch: "e2" }, "other"],
    ["only an epoch, matching, no account named", legacy({ epoch: "e1" }), true, { account: null, epoch: "e1" }, "mine"],
    ["no data and no epoch", legacy({}), true, { account: "a", epoch: "e9" }, "mine"],
  ] as const)("%s → %s", async (_name, info, online, reply, owner) => {
    expect(await desktopLegacyOwner(info, "a", online, probeOf(reply as ProbeReply | Error))).toBe(owner);
  });
});

describe("hasLegacyData", () => {
  it.each([
    [null, false],
    [legacy({}), false],
    [legacy({ epoch: "e" }), true],
    [legacy({ cells: 1 }), true],
    [legacy({ docs: 1 }), true],
    [legacy({ files: 1 }), true],
  ])("%j → %s", (info, has) => {
    expect(hasLegacyData(info)).toBe(has);
  });

  it("reads the shell's answer defensively", () => {
    expect(readLocalInfo({ legacy: { cells: -1, docs: "2", epoch: 5 }, accounts: ["a", 3, ""], openKind: "x" })).toEqual({
      legacy: { cells: 0, docs: 0, files: 0, epoch: null, accountId: null },
      accounts: ["a"],
      openKind: "none",
      openAccount: null,
    });
  });
});

interface Case {
  name: string;
  config: FakeConfig;
  legacy: FakeLegacy | null;
  accounts: string[];
  me: Me | null;
  probe?: ProbeReply | Error;
  location: { account: string | null; dbs: "legacy" | "scoped" } | null;
  calls: string[];
}

const cases: Case[] = [
  {
    name: "the account's own store",
    config: { accountId: "a", accountEmail: "a@example.com" },
    legacy: { cells: 5, accountId: "a" },
    accounts: ["a"],
    me: ME("a"),
    location: { account: "a", dbs: "scoped" },
    calls: ["local_info", "account_open:a"],
  },
  {
    name: "first start after an update: the account-less store is this account's",
    config: { accountId: "a", accountEmail: "a@example.com" },
    legacy: { cells: 12, accountId: "a", epoch: "e1" },
    accounts: [],
    me: ME("a"),
    location: { account: "a", dbs: "scoped" },
    calls: ["local_info", "legacy_adopt:a", "store_set_meta"],
  },
  {
    name: "the account-less store proven this account's by the probe",
    config: {},
    legacy: { cells: 4, epoch: "e1" },
    accounts: [],
    me: ME("a"),
    probe: { account: "a", epoch: "e1" },
    location: { account: "a", dbs: "scoped" },
    calls: ["config_set", "local_info", "legacy_adopt:a", "store_set_meta"],
  },
  {
    name: "the account-less store of another account: a new store",
    config: { accountId: "a", accountEmail: "a@example.com" },
    legacy: { cells: 4, accountId: "b" },
    accounts: [],
    me: ME("a"),
    location: { account: "a", dbs: "scoped" },
    calls: ["local_info", "account_open:a"],
  },
  {
    name: "owner not known offline: the account-less store itself",
    config: { accountId: "a" },
    legacy: { cells: 7 },
    accounts: [],
    me: null,
    location: { account: null, dbs: "legacy" },
    calls: ["local_info", "account_open:null"],
  },
  {
    name: "the probe fails: the account-less store itself",
    config: { accountId: "a", accountEmail: "a@example.com" },
    legacy: { cells: 7 },
    accounts: [],
    me: ME("a"),
    probe: new Error("fetch failed"),
    location: { account: null, dbs: "legacy" },
    calls: ["local_info", "account_open:null"],
  },
  {
    name: "no account known: the account-less store",
    config: {},
    legacy: null,
    accounts: [],
    me: null,
    location: { account: null, dbs: "legacy" },
    calls: ["account_open:null"],
  },
  {
    name: "the service names no user: the account-less store",
    config: { accountId: "a" },
    legacy: null,
    accounts: ["a"],
    me: ME(null),
    location: { account: null, dbs: "legacy" },
    calls: ["account_open:null"],
  },
  {
    name: "offline with a configured account that has no store and no older data",
    config: { accountId: "a" },
    legacy: null,
    accounts: [],
    me: null,
    location: null,
    calls: ["local_info"],
  },
  {
    name: "offline, the account's own store",
    config: { accountId: "a" },
    legacy: null,
    accounts: ["a", "b"],
    me: null,
    location: { account: "a", dbs: "scoped" },
    calls: ["local_info", "account_open:a"],
  },
  {
    name: "online, new account, empty older store: a new store",
    config: { accountId: "a", accountEmail: "a@example.com" },
    legacy: {},
    accounts: [],
    me: ME("a"),
    location: { account: "a", dbs: "scoped" },
    calls: ["local_info", "account_open:a"],
  },
];

describe("chooseLocation", () => {
  it.each(cases)("$name", async (c) => {
    const shell = new FakeShell(c.config, c.legacy, c.accounts);
    const moved: string[] = [];
    const location = await chooseLocation(c.me, readConfig(await shell.invoke("config_get")), {
      local: desktopLocalData(shell.invoke),
      setConfig: async (patch) => void (await shell.invoke("config_set", patch)),
      probe: probeOf(c.probe ?? { account: null, epoch: null }),
      moveKeysToAccount: (a) => void moved.push(a),
    });
    expect(location).toEqual(c.location);
    expect(shell.calls.filter((call) => call !== "config_get")).toEqual(c.calls);
    if (c.calls.includes("store_set_meta")) {
      expect(await shell.store().getMeta("account_id")).toBe(c.location!.account);
      expect(moved).toEqual([c.location!.account]);
    } else {
      expect(moved).toEqual([]);
    }
  });

  it("stores the signed-in user's id and e-mail when they changed", async () => {
    const shell = new FakeShell({ accountId: "old", accountEmail: "old@example.com" }, null, ["a"]);
    await chooseLocation(ME("a", "new@example.com"), readConfig(await shell.invoke("config_get")), {
      local: desktopLocalData(shell.invoke),
      setConfig: async (patch) => void (await shell.invoke("config_set", patch)),
      probe: probeOf({ account: null, epoch: null }),
      moveKeysToAccount: () => undefined,
    });
    expect(shell.config).toMatchObject({ accountId: "a", accountEmail: "new@example.com" });
  });

  it("rejects with the shell's text when the adoption fails", async () => {
    const shell = new FakeShell({ accountId: "a" }, { cells: 2, accountId: "a" }, []);
    shell.failing.set("legacy_adopt", "this account already has local data");
    await expect(
      chooseLocation(ME("a"), readConfig(await shell.invoke("config_get")), {
        local: desktopLocalData(shell.invoke),
        setConfig: async () => undefined,
        probe: probeOf({ account: null, epoch: null }),
        moveKeysToAccount: () => undefined,
      }),
    ).rejects.toBe("this account already has local data");
  });
});
