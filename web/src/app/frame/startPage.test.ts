import { describe, expect, it } from "vitest";
import { replaceStartAddress } from "./startPage";

function fakeWindow(pathname: string, search = "", hash = "") {
  const replaced: string[] = [];
  return {
    replaced,
    win: {
      location: { pathname, search, hash } as Location,
      history: { state: { idx: 0 }, replaceState: (_state: unknown, _title: string, url: string) => void replaced.push(url) } as unknown as History,
    },
  };
}

describe("a start at / opens the start page's address", () => {
  it.each([
    ["", "/", "/home"],
    ["", "/index.html", "/home"],
    ["/app", "/app/", "/app/home"],
    ["/app", "/app", "/app/home"],
  ])("base %j, at %s → %s", (base, path, expected) => {
    const { win, replaced } = fakeWindow(path, "?q=1", "#x");
    replaceStartAddress(base, "home", win);
    expect(replaced).toEqual([`${expected}?q=1#x`]);
  });

  it("names the board of all tasks by its path", () => {
    const { win, replaced } = fakeWindow("/");
    replaceStartAddress("", "board:all", win);
    expect(replaced).toEqual(["/board/all"]);
  });

  it.each(["/today", "/notes/abc", "/other/index.html"])("leaves %s as it is", (path) => {
    const { win, replaced } = fakeWindow(path);
    replaceStartAddress("", "calendar", win);
    expect(replaced).toEqual([]);
  });
});
