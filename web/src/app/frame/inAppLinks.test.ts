import { describe, expect, it } from "vitest";
import { linkAction, type LinkClick } from "./inAppLinks";

const ORIGIN = "hollyvane://localhost";

const click = (over: Partial<LinkClick> = {}): LinkClick => ({
  type: "click",
  button: 0,
  shiftKey: false,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  ...over,
});
const middle = (over: Partial<LinkClick> = {}) => click({ type: "auxclick", button: 1, ...over });
const link = (href: string, download = false) => ({ href, download });

describe("clicks on the application's own links", () => {
  const cases: [name: string, c: LinkClick, href: string, expected: ReturnType<typeof linkAction>][] = [
    ["a plain click is the router's", click(), `${ORIGIN}/today`, null],
    ["Shift-click on a note opens it below", click({ shiftKey: true }), `${ORIGIN}/notes/n%201`, { kind: "pane", noteId: "n 1", where: "below" }],
    ["middle click on a note opens it to the right", middle(), `${ORIGIN}/notes/n1`, { kind: "pane", noteId: "n1", where: "right" }],
    ["Shift-click elsewhere navigates with query and fragment", click({ shiftKey: true }), `${ORIGIN}/settings?section=adhd#settings-sound`, { kind: "navigate", to: "/settings?section=adhd#settings-sound" }],
    ["middle click on a page navigates", middle(), `${ORIGIN}/board/all`, { kind: "navigate", to: "/board/all" }],
    ["Ctrl is the browser's", click({ shiftKey: true, ctrlKey: true }), `${ORIGIN}/today`, null],
    ["Meta is the browser's", middle({ metaKey: true }), `${ORIGIN}/today`, null],
    ["Alt is the browser's", middle({ altKey: true }), `${ORIGIN}/today`, null],
    ["another origin is not ours", middle(), "https://example.com/notes/n1", null],
    ["mailto is not ours", click({ shiftKey: true }), "mailto:a@b.c", null],
    ["the right button is not ours", click({ type: "auxclick", button: 2 }), `${ORIGIN}/today`, null],
    ["a note's sub-path is an ordinary page", middle(), `${ORIGIN}/notes/n1/x`, { kind: "navigate", to: "/notes/n1/x" }],
    ["a note id that cannot be decoded names no note", middle(), `${ORIGIN}/notes/100%`, { kind: "navigate", to: "/notes/100%" }],
  ];
  it.each(cases)("%s", (_name, c, href, expected) => {
    expect(linkAction(c, link(href), ORIGIN)).toEqual(expected);
  });

  it("compares the whole origin in a browser, port included", () => {
    const web = "http://127.0.0.1:5174";
    expect(linkAction(middle(), link(`${web}/today`), web)).toEqual({ kind: "navigate", to: "/today" });
    expect(linkAction(middle(), link("http://127.0.0.1:9999/today"), web)).toBeNull();
    expect(linkAction(middle(), link("https://127.0.0.1:5174/today"), web)).toBeNull();
  });

  it("leaves download links to the browser", () => {
    expect(linkAction(middle(), link(`${ORIGIN}/files/x`, true), ORIGIN)).toBeNull();
  });
});
