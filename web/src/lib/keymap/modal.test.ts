// @vitest-environment jsdom
// The watched answer must always equal asking the whole document, however
// dialogs come and go, and even before the observer has reported.
import { describe, expect, it } from "vitest";
import { topModal } from "./modal";

const byQuery = () => {
  const all = document.querySelectorAll('[aria-modal="true"]');
  return all.length > 0 ? all[all.length - 1]! : null;
};

/** A small seeded generator, so a failing run can be repeated. */
function random(seed: number): () => number {
  let s = seed >>> 0;
  return () => ((s = (s * 1664525 + 1013904223) >>> 0) / 2 ** 32);
}

describe("the topmost modal", () => {
  it("follows dialogs added, nested, flagged, unflagged and removed within one task", () => {
    document.body.innerHTML = "<main><ul><li>row</li></ul></main>";
    expect(topModal(document)).toBeNull();
    const layer = document.createElement("div");
    layer.innerHTML = '<div role="dialog" aria-modal="true"></div>';
    document.body.append(layer);
    expect(topModal(document)).toBe(layer.firstElementChild);
    layer.remove();
    expect(topModal(document)).toBeNull();
    const later = document.createElement("div");
    later.setAttribute("aria-modal", "false");
    document.body.append(later);
    expect(topModal(document)).toBeNull();
    later.setAttribute("aria-modal", "true");
    expect(topModal(document)).toBe(later);
    later.setAttribute("aria-modal", "false");
    expect(topModal(document)).toBeNull();
    document.body.innerHTML = '<div aria-modal="true" id="one"></div><div aria-modal="true" id="two"></div>';
    expect(topModal(document)?.id).toBe("two");
  });

  it("agrees with the whole document over random changes", () => {
    const seed = Date.now() % 100000;
    console.log(`topModal random seed ${seed}`);
    const next = random(seed);
    document.body.innerHTML = "<main></main>";
    for (let step = 0; step < 400; step++) {
      const all = [...document.body.querySelectorAll("*")];
      const at = all[Math.floor(next() * all.length)] ?? document.body;
      const roll = next();
      if (roll < 0.35) {
        const el = document.createElement("div");
        if (next() < 0.3) el.setAttribute("aria-modal", next() < 0.8 ? "true" : "false");
        if (next() < 0.3) el.innerHTML = '<span aria-modal="true"></span>';
        at.append(el);
      } else if (roll < 0.55 && at !== document.body) {
        at.remove();
      } else if (roll < 0.8 && at !== document.body) {
        at.setAttribute("aria-modal", next() < 0.5 ? "true" : "false");
      } else if (roll < 0.85 && at !== document.body) {
        at.removeAttribute("aria-modal");
      }
      if (next() < 0.5) expect(topModal(document), `seed ${seed}, step ${step}`).toBe(byQuery());
    }
  });
});
