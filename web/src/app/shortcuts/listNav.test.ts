// @vitest-environment jsdom
// Finding an item's place near it must agree with the whole list of items.
import { describe, expect, it } from "vitest";
import { allItems, itemIndex, itemsAfter } from "./listNav";

const PAGE = `
  <aside><div data-task-row="side"></div></aside>
  <main>
    <section><h2>Overdue</h2><ul><li><div data-task-row="a"><button>check</button></div></li><li><div data-task-row="b"></div></li></ul></section>
    <section><ul><li><div data-task-row="c"><div data-card="c-inner"></div></div></li></ul><p>No more</p></section>
    <div data-card-list="todo"><div data-card="t1"></div><div><div data-card="t2"></div></div></div>
  </main>
  <footer><div data-task-row="foot"></div></footer>
  <main><div data-task-row="second-main"></div><div data-card="last"></div></main>`;

describe("an item's place", () => {
  it("matches its index and the items after it among all items", () => {
    document.body.innerHTML = PAGE;
    const items = allItems(document);
    expect(items.map((el) => el.getAttribute("data-task-row") ?? el.getAttribute("data-card"))).toEqual([
      "a", "b", "c", "c-inner", "t1", "t2", "second-main", "last",
    ]);
    items.forEach((item, at) => {
      expect(itemIndex(item)).toBe(at);
      expect(itemsAfter(document, item, 3)).toEqual(items.slice(at + 1, at + 4));
    });
  });

  it("gives -1 for an item outside `main` or out of the document", () => {
    document.body.innerHTML = PAGE;
    expect(itemIndex(document.querySelector('[data-task-row="side"]')!)).toBe(-1);
    expect(itemIndex(document.querySelector('[data-task-row="foot"]')!)).toBe(-1);
    const loose = document.createElement("div");
    loose.setAttribute("data-task-row", "loose");
    expect(itemIndex(loose)).toBe(-1);
  });
});
