import { describe, expect, it } from "vitest";
import { loadCalendarPage } from "../../features/calendar";
import { loadHomePage } from "../../features/home";
import { loadNotesPage } from "../../features/notes";
import { routeLoader } from "./preloadRoute";

describe("the page a start loads ahead", () => {
  it.each([
    ["/", "home", loadHomePage],
    ["/index.html", "calendar", loadCalendarPage],
    ["/index.html", "notes", loadNotesPage],
    ["/notes/abc", "home", loadNotesPage],
    ["/calendar", "notes", loadCalendarPage],
    ["/", "today", null],
    ["/inbox", "home", null],
    ["/settings", "home", null],
    ["/constructor", "home", null],
  ] as const)("%s with start page %s", (path, start, loader) => {
    expect(routeLoader(path, start)).toBe(loader);
  });
});
