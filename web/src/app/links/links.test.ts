// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { interceptLinks, openExternal } from "./intercept";
import { outsideAddress } from "./outside";

const PAGE = "hollyvane://localhost/index.html";
const ORIGIN = "hollyvane://localhost";

describe("which link is outside", () => {
  it.each([
    ["https://example.com/a?b=1", "https://example.com/a?b=1"],
    ["http://example.com", "http://example.com/"],
    ["HTTPS://EXAMPLE.com/x", "https://example.com/x"],
    ["mailto:someone@example.com", "mailto:someone@example.com"],
    ["MAILTO:someone@example.com", "mailto:someone@example.com"],
    ["//example.com/path", null],
    ["/notes/n1", null],
    ["notes/n1", null],
    ["#section", null],
    ["hollyvane://localhost/today", null],
    ["javascript:alert(1)", null],
    ["file:///etc/passwd", null],
    ["tel:+123", null],
    ["http://[bad", null],
  ])("%j → %j", (href, outside) => {
    expect(outsideAddress(href, PAGE, ORIGIN)).toBe(outside);
  });

  it("treats another origin as outside, the page's own as inside, for a web page", () => {
    expect(outsideAddress("/x", "https://app.example.com/today", "https://app.example.com")).toBeNull();
    expect(outsideAddress("//cdn.example.com/x", "https://app.example.com/today", "https://app.example.com")).toBe(
      "https://cdn.example.com/x",
    );
    expect(outsideAddress("https://app.example.com:444/", "https://app.example.com/", "https://app.example.com")).toBe(
      "https://app.example.com:444/",
    );
  });
});

describe("interceptLinks", () => {
  let remove: (() => void) | null = null;
  afterEach(() => {
    remove?.();
    remove = null;
    document.body.innerHTML = "";
  });

  function setUp(): { opened: string[]; link: (html: string) => HTMLElement } {
    const opened: string[] = [];
    remove = interceptLinks(window, (a) => opened.push(a));
    return {
      opened,
      link: (html) => {
        document.body.innerHTML = html;
        return document.body.querySelector("[data-target]") as HTMLElement;
      },
    };
  }

  function click(target: HTMLElement, init: MouseEventInit, type = "click"): MouseEvent {
    const event = new MouseEvent(type, { bubbles: true, cancelable: true, ...init });
    target.dispatchEvent(event);
    return event;
  }

  it("sends a click on a link to another site to the opener and cancels it", () => {
    const { opened, link } = setUp();
    const event = click(link('<a href="https://example.com/doc"><span data-target>read</span></a>'), { button: 0 });
    expect(event.defaultPrevented).toBe(true);
    expect(opened).toEqual(["https://example.com/doc"]);
  });

  it("leaves in-app links, downloads, right clicks and cancelled clicks alone", () => {
    const { opened, link } = setUp();
    expect(click(link('<a data-target href="/notes/n1">n</a>'), { button: 0 }).defaultPrevented).toBe(false);
    expect(click(link('<a data-target download href="https://example.com/f.zip">f</a>'), { button: 0 }).defaultPrevented).toBe(false);
    expect(click(link('<a data-target href="https://example.com">x</a>'), { button: 2 }).defaultPrevented).toBe(false);
    const cancelled = link('<a data-target href="https://example.com">x</a>');
    cancelled.addEventListener("click", (e) => e.preventDefault());
    click(cancelled, { button: 0 });
    expect(opened).toEqual([]);
  });

  it("opens a middle click once through auxclick and cancels the mousedown", () => {
    const { opened, link } = setUp();
    const target = link('<a data-target href="mailto:x@example.com">mail</a>');
    expect(click(target, { button: 1 }, "mousedown").defaultPrevented).toBe(true);
    expect(click(target, { button: 1 }, "auxclick").defaultPrevented).toBe(true);
    expect(opened).toEqual(["mailto:x@example.com"]);
  });

  it("routes window.open of outside addresses to the opener and others to the browser, and restores it", () => {
    const previous = vi.fn(() => null);
    window.open = previous as unknown as typeof window.open;
    const { opened } = setUp();
    expect(window.open("mailto:x@example.com")).toBeNull();
    expect(window.open("https://example.org/new", "_blank")).toBeNull();
    window.open("/settings", "_self");
    expect(opened).toEqual(["mailto:x@example.com", "https://example.org/new"]);
    expect(previous).toHaveBeenCalledWith("/settings", "_self");
    remove!();
    remove = null;
    expect(window.open).toBe(previous);
  });

  it("does not restore window.open when someone replaced it since", () => {
    const { opened } = setUp();
    const later = vi.fn(() => null) as unknown as typeof window.open;
    window.open = later;
    remove!();
    remove = null;
    expect(window.open).toBe(later);
    expect(opened).toEqual([]);
  });
});

describe("openExternal", () => {
  it("opens web and mail addresses in a new tab in a browser, and nothing else", () => {
    const clicks: string[] = [];
    const spy = vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      clicks.push(`${this.href} ${this.target} ${this.rel}`);
    });
    openExternal("  https://example.com/x  ", false);
    openExternal("file:///etc/passwd", false);
    openExternal("javascript:alert(1)", false);
    openExternal("mailto:a@b.c", false);
    spy.mockRestore();
    expect(clicks).toEqual(["https://example.com/x _blank noreferrer", "mailto:a@b.c _blank noreferrer"]);
  });
});
