import { describe, expect, it } from "vitest";
import { AUDIT_PAGE, nameOf, nextBefore, pageArrived, shouldFill, startPaging, visibleEntries, type Paging } from "./audit";
import { peopleText, readErrorGroup, shownVersions, versionChoices } from "./errorGroups";
import { readFeedback, withStatus } from "./feedback";

describe("error groups", () => {
  it("shows three versions and counts the rest", () => {
    const g = readErrorGroup({ versions: ["a/1", "a/2", "a/3", "a/4", "a/5"].map((client) => ({ client, count: 1 })) });
    const { shown, more } = shownVersions(g);
    expect(shown).toHaveLength(3);
    expect(`+${more} versions`).toBe("+2 versions");
  });

  it("lists the known addresses and how many more people there are", () => {
    const g = readErrorGroup({ users: 12, emails: ["a@x.co", "b@x.co", "c@x.co"] });
    expect(peopleText(g)).toBe("a@x.co, b@x.co, c@x.co and 9 more");
    expect(peopleText(readErrorGroup({ users: 2, emails: [] }))).toBe("none known");
  });

  it("offers each version once, newest first, without empties", () => {
    const groups = [readErrorGroup({ versions: [{ client: "web/1.0" }, { client: "" }] }), readErrorGroup({ versions: [{ client: "web/1.2" }, { client: "web/1.0" }] })];
    expect(versionChoices(groups)).toEqual(["web/1.2", "web/1.0"]);
  });
});

describe("feedback", () => {
  it("changes one item's status in place and keeps it listed", () => {
    const items = [readFeedback({ id: "a", status: "new" }), readFeedback({ id: "b", status: "new" })];
    expect(withStatus(items, "a", "read").map((i) => [i.id, i.status])).toEqual([
      ["a", "read"],
      ["b", "new"],
    ]);
  });
});

function entries(from: number, n: number, action = "admin.view") {
  return Array.from({ length: n }, (_, i) => ({ id: from - i, at: 1_700_000_000, actor: "owner", action, target: "u1", detail: null }));
}

/** Runs the paging as the tab does: automatic filling until it stops. */
function fill(first: unknown[], pages: (before: string) => unknown[]): { paging: Paging; requests: string[] } {
  let paging = startPaging(first);
  const requests: string[] = [];
  while (shouldFill(paging, false)) {
    const before = nextBefore(paging)!;
    requests.push(before);
    paging = pageArrived({ ...paging, loading: true }, pages(before));
  }
  return { paging, requests };
}

describe("audit paging", () => {
  it("fills automatically past 120 views until the invitation shows", () => {
    const log = [...entries(121, 120), ...entries(1, 1, "allowlist.add")];
    const page = (before: string) => log.filter((e) => e.id < Number(before)).slice(0, AUDIT_PAGE);
    const { paging, requests } = fill(log.slice(0, AUDIT_PAGE), page);
    expect(requests).toEqual(["72", "22"]);
    expect(visibleEntries(paging, false).map((e) => e.action)).toEqual(["allowlist.add"]);
    expect(paging.exhausted).toBe(true);
  });

  it("stops filling at 250 loaded entries", () => {
    const { paging, requests } = fill(entries(10_000, 50), (before) => entries(Number(before) - 1, 50));
    expect(requests).toHaveLength(4);
    expect(paging.exhausted).toBe(false);
    expect(shouldFill(paging, false)).toBe(false);
  });

  it("is exhausted after a first page of 50 and an extra page of 20", () => {
    let paging = startPaging(entries(70, 50, "user.disable"));
    expect(paging.exhausted).toBe(false);
    expect(shouldFill(paging, false)).toBe(false);
    paging = pageArrived(paging, entries(20, 20, "user.enable"));
    expect(paging.exhausted).toBe(true);
    expect(nextBefore(paging)).toBeNull();
  });

  it("runs one page load at a time, and none after a failure or while views show", () => {
    const paging = startPaging(entries(100, 50));
    expect(nextBefore({ ...paging, loading: true })).toBeNull();
    expect(shouldFill({ ...paging, failed: true }, false)).toBe(false);
    expect(shouldFill(paging, true)).toBe(false);
  });

  it("names actors and targets", () => {
    const emails = new Map([["u1", "ann@example.com"]]);
    expect([null, "system", "u1", "u2"].map((id) => nameOf(id, emails))).toEqual(["–", "system", "ann@example.com", "u2"]);
  });
});
