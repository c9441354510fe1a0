import { describe, expect, it } from "vitest";
import { isClosingSwipe } from "./Drawer";

describe("swiping the drawer shut", () => {
  it.each([
    ["right drawer, flick right", 80, 20, "right", true],
    ["right drawer, flick left", -80, 20, "right", false],
    ["left drawer, flick left", -80, 20, "left", true],
    ["just 60 px is not enough", 60, 0, "right", false],
    ["too steep: 70 across, 40 down", 70, 40, "right", false],
    ["steep upwards counts the same", 70, -36, "right", false],
    ["61 across, 30 down", 61, 30, "right", true],
  ] as const)("%s", (_name, dx, dy, side, closes) => {
    expect(isClosingSwipe(dx, dy, side)).toBe(closes);
  });
});
