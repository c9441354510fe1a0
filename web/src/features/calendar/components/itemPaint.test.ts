// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { paintClass, type ItemPaint } from "./itemPaint";

const paint = (over: Partial<ItemPaint> = {}): ItemPaint => ({ background: "#e0f0ff", color: "#102030", edge: "#039be5", dashed: false, ...over });

function ruleOf(name: string): CSSStyleDeclaration | undefined {
  for (const sheet of Array.from(document.styleSheets)) {
    for (const rule of Array.from(sheet.cssRules)) {
      if (rule instanceof CSSStyleRule && rule.selectorText === `.${name}`) return rule.style;
    }
  }
  return undefined;
}

describe("paint classes", () => {
  it("gives equal paints one class whose rule carries the paint", () => {
    const a = paintClass(paint());
    expect(paintClass(paint())).toBe(a);
    const dashed = paintClass(paint({ dashed: true }));
    expect(dashed).not.toBe(a);
    expect(ruleOf(a)?.getPropertyValue("--item-bg")).toBe("#e0f0ff");
    expect(ruleOf(a)?.getPropertyValue("--item-edge-style")).toBe("solid");
    expect(ruleOf(dashed)?.getPropertyValue("--item-edge-style")).toBe("dashed");
  });

  it("keeps a colour text within its property", () => {
    const name = paintClass(paint({ background: "red; } body { display: none" }));
    expect(ruleOf(name)).toBeDefined();
    expect(Array.from(document.styleSheets).flatMap((s) => Array.from(s.cssRules)).some((r) => r.cssText.startsWith("body"))).toBe(false);
  });

  it("makes its rules again for a page whose head was replaced", () => {
    const before = [paint({ edge: "#111111" }), paint({ edge: "#222222" })];
    before.forEach(paintClass);
    document.head.innerHTML = "";
    const after = [paint({ edge: "#333333" }), ...before];
    for (const p of after) expect(ruleOf(paintClass(p))?.getPropertyValue("--item-edge")).toBe(p.edge);
  });
});
