// @vitest-environment jsdom
// The typing-field guard and the keys that controls keep for themselves.
import { describe, expect, it } from "vitest";
import { controlOwnsKey, isTypingTarget } from "./typing";

function el(html: string): Element {
  document.body.innerHTML = html;
  return document.querySelector("[data-t]") ?? document.body.firstElementChild!;
}

describe("typing fields", () => {
  it.each([
    ["<textarea data-t></textarea>", true],
    ["<select data-t></select>", true],
    ["<input data-t>", true],
    ['<input type="TEXT" data-t>', true],
    ['<input type="search" data-t>', true],
    ['<input type="number" data-t>', true],
    ['<input type="date" data-t>', true],
    ['<input type="password" data-t>', true],
    ['<div contenteditable="true" data-t></div>', true],
    ['<div contenteditable=""><p><span data-t>x</span></p></div>', true],
    ['<div contenteditable="true"><span contenteditable="false" data-t>x</span></div>', false],
    ...["checkbox", "radio", "button", "submit", "reset", "range", "color", "file", "image"].map(
      (t) => [`<input type="${t}" data-t>`, false] as [string, boolean],
    ),
    ["<button data-t></button>", false],
    ['<div tabindex="0" data-t></div>', false],
  ])("%s → %s", (html, typing) => {
    expect(isTypingTarget(el(html))).toBe(typing);
  });

  it("is false for the window, the document and nothing", () => {
    expect(isTypingTarget(window)).toBe(false);
    expect(isTypingTarget(document)).toBe(false);
    expect(isTypingTarget(null)).toBe(false);
  });
});

describe("keys owned by controls", () => {
  it.each([
    // [markup, key, owned]
    ['<div data-task-row="a" tabindex="0"><button data-t>Done</button></div>', "enter", true],
    ['<div data-task-row="a" tabindex="0" data-t></div>', "enter", false],
    ['<div data-task-row="a" tabindex="0" data-t></div>', "arrowdown", false],
    ['<a href="/x" data-t>x</a>', "space", true],
    ["<a data-t>x</a>", "enter", false],
    ["<details><summary data-t>More</summary></details>", "enter", true],
    ['<div role="switch" data-t></div>', "space", true],
    ['<div role="option" data-t></div>', "arrowdown", true],
    ['<div role="option" data-keys-item data-t></div>', "arrowdown", false],
    ['<div role="option" data-keys-item data-t></div>', "enter", false],
    ['<div role="listbox"><div role="option" data-keys-item><span data-t>x</span></div></div>', "arrowup", false],
    ['<div role="slider" data-t></div>', "home", true],
    ['<div role="slider" data-t></div>', "enter", false],
    ['<div role="grid"><span data-t>x</span></div>', "end", true],
    ["<button data-t>x</button>", "arrowdown", false],
    ["<input data-t>", "arrowleft", true],
    ["<button data-t>x</button>", "j", false],
    ['<div role="tab" data-t></div>', "arrowright", true],
  ])("%s with %s → %s", (html, key, owned) => {
    expect(controlOwnsKey(el(html), key)).toBe(owned);
  });

  it.each([
    // [markup, key, owned while Ctrl or Cmd is held]
    ["<input data-t>", "enter", false],
    ["<textarea data-t></textarea>", "enter", false],
    ["<button data-t>x</button>", "enter", false],
    ['<div role="switch" data-t></div>', "space", false],
    ['<div contenteditable="true"><p data-t>x</p></div>', "enter", true],
    ["<input data-t>", "arrowleft", true],
    ['<div role="slider" data-t></div>', "home", true],
  ])("%s with Ctrl or Cmd and %s → %s", (html, key, owned) => {
    expect(controlOwnsKey(el(html), key, true)).toBe(owned);
  });
});
