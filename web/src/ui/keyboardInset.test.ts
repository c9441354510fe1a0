import { describe, expect, it } from "vitest";
import { insetOf } from "./keyboardInset";

describe("insetOf", () => {
  it.each([
    ["no visual viewport", 800, null, 0],
    ["no keyboard", 800, { height: 800, offsetTop: 0 }, 0],
    ["a keyboard of 300 px", 800, { height: 500, offsetTop: 0 }, 300],
    ["the viewport scrolled down over the layout", 800, { height: 500, offsetTop: 120 }, 180],
    ["a zoomed-in viewport taller than the window", 800, { height: 900, offsetTop: 0 }, 0],
  ])("%s", (_name, innerHeight, viewport, inset) => {
    expect(insetOf(innerHeight, viewport)).toBe(inset);
  });
});
