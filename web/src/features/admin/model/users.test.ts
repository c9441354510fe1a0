import { describe, expect, it } from "vitest";
import { seededRandom } from "../../../lib/random";
import {
  decideInvite,
  filterUsers,
  isEmailAddress,
  readUser,
  sortUsers,
  SORTS,
  stableRows,
  typedMatches,
  type UserRow,
  type View,
} from "./users";

function user(id: string, fields: Partial<UserRow> & { email?: string } = {}): UserRow {
  return { ...readUser({ id, email: `${id}@example.com`, status: "active" }), ...fields };
}

const rows = [
  user("ann", { last_active_at: 3000, created_at: 10 }),
  user("bob", { status: "disabled", last_active_at: 5000, created_at: 20 }),
  user("cyd", { status: "deleted", last_active_at: 9000, created_at: 30 }),
  user("dee", { worst_job: { kind: "backup", last_error: "quota" }, last_active_at: null, created_at: 40 }),
  user("eve", { google: { connected: true, needs_reauth: true }, last_active_at: 1000, created_at: 50 }),
];

describe("filter", () => {
  it.each([
    ["all", ["ann", "bob", "dee", "eve"]],
    ["attention", ["bob", "dee", "eve"]],
    ["active", ["ann", "dee", "eve"]],
    ["disabled", ["bob"]],
    ["deleted", ["cyd"]],
  ] as const)("status %s shows %j", (status, ids) => {
    expect(filterUsers(rows, "", status).map((u) => u.id)).toEqual(ids);
  });

  it("matches the trimmed, lower-cased text inside the address", () => {
    expect(filterUsers(rows, "  BOB@ ", "all").map((u) => u.id)).toEqual(["bob"]);
  });
});

describe("sort", () => {
  it("has ten keys with their default directions", () => {
    expect(SORTS.map((s) => `${s.key}:${s.direction}`)).toEqual([
      "email:asc",
      "status:asc",
      "created_at:desc",
      "source:asc",
      "last_active_at:desc",
      "devices:desc",
      "items:desc",
      "storage:desc",
      "google:desc",
      "job:desc",
    ]);
  });

  it("puts no activity last when sorting by last activity, and breaks ties by address", () => {
    const twins = [user("zed", { last_active_at: 3000 }), ...rows];
    expect(sortUsers(twins, "last_active_at", "desc").map((u) => u.id)).toEqual(["cyd", "bob", "ann", "zed", "eve", "dee"]);
  });

  it("ranks Google reconnects above not connected above connected", () => {
    const g = [user("c", { google: { connected: true, needs_reauth: false } }), user("n"), user("r", { google: { connected: true, needs_reauth: true } })];
    expect(sortUsers(g, "google", "desc").map((u) => u.id)).toEqual(["r", "n", "c"]);
  });
});

describe("stable rows", () => {
  const view: View = { key: "status", direction: "asc", status: "all", text: "" };

  it("keeps every row in its place after a disable, even sorted by status", () => {
    const first = stableRows(rows, view, null);
    expect(first.rows.map((u) => u.id)).toEqual(["ann", "dee", "eve", "bob"]);
    const reloaded = rows.map((u) => (u.id === "ann" ? { ...u, status: "disabled" } : u));
    const second = stableRows(reloaded, view, first.order);
    expect(second.rows.map((u) => u.id)).toEqual(["ann", "dee", "eve", "bob"]);
    expect(second.rows[0]!.status).toBe("disabled");
  });

  it("drops rows that are gone, adds new ones at the end, and sorts afresh for a new view", () => {
    const first = stableRows(rows, view, null);
    const next = [...rows.filter((u) => u.id !== "dee"), user("abe")];
    expect(stableRows(next, view, first.order).rows.map((u) => u.id)).toEqual(["ann", "eve", "bob", "abe"]);
    const emailView = { ...view, key: "email" as const };
    expect(stableRows(next, emailView, first.order).rows.map((u) => u.id)).toEqual(["abe", "ann", "bob", "eve"]);
  });

  it("never loses or repeats a row over random reloads (seed printed)", () => {
    const seed = Number(process.env.SEED ?? Date.now() % 100000);
    const rnd = seededRandom(seed);
    let remembered = null;
    let data = rows;
    for (let round = 0; round < 200; round++) {
      if (rnd.random() < 0.3) data = [...data, user(`n${round}`, { last_active_at: Math.floor(rnd.random() * 10000) })];
      if (rnd.random() < 0.3 && data.length > 1) data = data.filter((_, i) => i !== Math.floor(rnd.random() * data.length));
      data = data.map((u) => (rnd.random() < 0.2 ? { ...u, status: rnd.pick(["active", "disabled"]) } : u));
      const { rows: shown, order } = stableRows(data, view, remembered);
      remembered = order;
      const expected = filterUsers(data, "", "all").map((u) => u.id).sort();
      expect([...shown.map((u) => u.id)].sort(), `seed ${seed}, round ${round}`).toEqual(expected);
    }
  });
});

describe("addresses and confirmations", () => {
  it.each([
    ["ann@example.com", true],
    ["  ann@example.com ", true],
    ["ann@example", false],
    ["ann@@example.com", false],
    ["a nn@example.com", false],
    ["@example.com", false],
    ["ann@.com", false],
  ])("%j is an address: %s", (value, ok) => {
    expect(isEmailAddress(value)).toBe(ok);
  });

  it.each([
    ["  Ann@Example.com ", "ann@example.com", true],
    ["ann@example.co", "ann@example.com", false],
    ["", "", false],
  ])("typing %j to confirm %j matches: %s", (typed, address, ok) => {
    expect(typedMatches(typed, address)).toBe(ok);
  });
});

describe("invitations", () => {
  const list = [{ email: "ann@example.com", note: "book club", added_at: 1, signed_up_user_id: null }];
  it.each([
    ["ANN@example.com", "", "already"],
    [" ann@example.com", " book club ", "already"],
    ["ann@example.com", "neighbour", "add"],
    ["new@example.com", "", "add"],
    ["not an address", "", "invalid"],
  ])("%j with the note %j: %s", (email, note, kind) => {
    expect(decideInvite(email, note, list).kind).toBe(kind);
  });

  it("sends the trimmed, lower-cased address and says whether it was listed", () => {
    expect(decideInvite(" ANN@Example.com ", " neighbour ", list)).toEqual({ kind: "add", email: "ann@example.com", note: "neighbour", listed: true });
  });
});
