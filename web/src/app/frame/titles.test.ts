import { describe, expect, it } from "vitest";
import { startPagePath } from "./startPage";
import { backTarget, badgeText, currentTab, documentTitle, isDetailRoute, pageName, routeTitle, type TitleLookup } from "./titles";

const lookup: TitleLookup = {
  projectName: (id) => ({ p1: "Garden", "a/b": "Slashes" })[id] ?? null,
  noteTitle: (id) => ({ n1: "  Reading list ", blank: "   " })[id] ?? null,
  taskTitle: (id) => ({ t1: "Buy seeds", empty: "" })[id] ?? null,
};

describe("route titles, page names and document titles", () => {
  const cases: [path: string, route: string, page: string, doc: string][] = [
    ["/home", "Home", "Home", "Home · Hollyvane"],
    ["/inbox", "Inbox", "Inbox", "Inbox · Hollyvane"],
    ["/today", "Today", "Today", "Today · Hollyvane"],
    ["/upcoming", "Upcoming", "Upcoming", "Upcoming · Hollyvane"],
    ["/recurring", "Routines", "Routines", "Routines · Hollyvane"],
    ["/calendar", "Calendar", "Calendar", "Calendar · Hollyvane"],
    ["/notes", "Notes", "Notes", "Notes · Hollyvane"],
    ["/notes/n1", "Notes", "Reading list", "Reading list · Hollyvane"],
    ["/notes/blank", "Notes", "Notes", "Notes · Hollyvane"],
    ["/notes/unknown", "Notes", "Notes", "Notes · Hollyvane"],
    ["/graph", "Graph", "Graph", "Graph · Hollyvane"],
    ["/capture", "Capture", "Capture", "Capture · Hollyvane"],
    ["/trash", "Trash", "Trash", "Trash · Hollyvane"],
    ["/progress", "Progress", "Progress", "Progress · Hollyvane"],
    ["/settings", "Settings", "Settings", "Settings · Hollyvane"],
    ["/focus", "Focus", "Focus", "Focus · Hollyvane"],
    ["/metrics", "Metrics", "Metrics", "Metrics · Hollyvane"],
    ["/admin", "Admin", "Admin", "Admin · Hollyvane"],
    ["/task/t1", "Task", "Buy seeds", "Buy seeds · Hollyvane"],
    ["/task/empty", "Task", "Task", "Task · Hollyvane"],
    ["/board/all", "All boards", "All boards", "All boards · Hollyvane"],
    ["/board/inbox", "Inbox", "Inbox board", "Inbox board · Hollyvane"],
    ["/board/p1", "Garden", "Garden board", "Garden board · Hollyvane"],
    ["/board/gone", "Board", "Board board", "Board board · Hollyvane"],
    ["/board/a%2Fb", "Slashes", "Slashes board", "Slashes board · Hollyvane"],
    ["/project/p1", "Garden", "Garden", "Garden · Hollyvane"],
    ["/project/gone", "Project", "Project", "Project · Hollyvane"],
    ["/", "Hollyvane", "Hollyvane", "Hollyvane"],
    ["/nowhere", "Hollyvane", "Hollyvane", "Hollyvane"],
    ["/toString", "Hollyvane", "Hollyvane", "Hollyvane"],
  ];
  it.each(cases)("%s", (path, route, page, doc) => {
    expect(routeTitle(path, lookup)).toBe(route);
    expect(pageName(path, lookup)).toBe(page);
    expect(documentTitle(pageName(path, lookup))).toBe(doc);
  });

  it.each([
    ["/project/%E0%A4%A", "Project", "Project"],
    ["/board/100%", "Board", "Board board"],
    ["/board/%", "Board", "Board board"],
    ["/notes/%E0%A4%A", "Notes", "Notes"],
    ["/task/%zz", "Task", "Task"],
    ["/%", "Hollyvane", "Hollyvane"],
  ])("%s cannot be decoded and names nothing", (path, route, page) => {
    expect(routeTitle(path, { ...lookup, projectName: () => "Found" })).toBe(route);
    expect(pageName(path, { projectName: () => "Found", noteTitle: () => "Found", taskTitle: () => "Found" })).toBe(page);
  });
});

describe("detail routes, back targets and tabs", () => {
  const cases: [path: string, detail: boolean, back: string | null, tab: string][] = [
    ["/notes/n1", true, "/notes", "more"],
    ["/notes", false, null, "more"],
    ["/task/t1", true, null, "more"],
    ["/focus", true, null, "more"],
    ["/home", false, null, "home"],
    ["/today", false, null, "today"],
    ["/capture", false, null, "capture"],
    ["/calendar", false, null, "calendar"],
    ["/inbox", false, null, "more"],
    ["/board/all", false, null, "more"],
    ["/settings", false, null, "more"],
  ];
  it.each(cases)("%s", (path, detail, back, tab) => {
    expect(isDetailRoute(path)).toBe(detail);
    expect(backTarget(path)).toBe(back);
    expect(currentTab(path)).toBe(tab);
  });

  it("shows the Today badge as 99+ above 99, and nothing for 0", () => {
    expect([0, 1, 99, 100, 2500].map(badgeText)).toEqual(["", "1", "99", "99+", "99+"]);
  });
});

describe("start page", () => {
  it.each([
    ["home", "/home"],
    ["today", "/today"],
    ["inbox", "/inbox"],
    ["calendar", "/calendar"],
    ["notes", "/notes"],
    ["board:all", "/board/all"],
  ] as const)("%s opens %s", (page, path) => {
    expect(startPagePath(page)).toBe(path);
  });
});
