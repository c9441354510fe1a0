// @vitest-environment jsdom
// The shortcut sheet: sections, rows, the filter and its empty state.
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { ScheduleDialog } from "./ScheduleDialog";
import { ShortcutSheet } from "./ShortcutSheet";
import { searchText, sheetSections } from "./sheetRows";
import { shortcut } from "../../lib/keymap/table";

function setPlatform(platform: string): void {
  Object.defineProperty(window.navigator, "platform", { value: platform, configurable: true });
}

const ids = (filter: string, apple = false, adhd = true) =>
  sheetSections(filter, { adhd, apple }).flatMap((s) => s.rows.map((r) => r.id));

describe("sheet rows", () => {
  it("lists every scope in order, all 92 rows with ADHD mode on", () => {
    const sections = sheetSections("", { adhd: true, apple: false });
    expect(sections.map((s) => s.scope.title)).toEqual([
      "Anywhere",
      "Task lists and boards",
      "Boards",
      "Open task",
      "Calendar",
      "Notes",
      "Graph",
      "Command palette",
    ]);
    expect(sections.reduce((n, s) => n + s.rows.length, 0)).toBe(92);
  });

  it("hides the ADHD-mode rows while it is off", () => {
    const shown = ids("", false, false);
    for (const id of ["go-progress", "go-focus", "what-next", "focus.toggle", "focus.leave"]) expect(shown).not.toContain(id);
    expect(shown).toHaveLength(87);
  });

  it.each<[string, boolean, string[]]>([
    // [filter, apple, ids that must be among the results]
    ["go home", false, ["go-home"]],
    ["GO   HOME", false, ["go-home"]],
    ["ctrl+k", false, ["palette"]],
    ["⌘k", true, ["palette"]],
    ["g then h", false, ["go-home"]],
    ["anywhere undo", false, ["undo"]],
    ["1 – 4", false, ["list.priority"]],
    ["ctrl+shift+\\", false, ["pane.split-down"]],
    ["⇧⌘\\", true, ["pane.split-down"]],
    ["shift / ctrl", false, ["list.pick-click"]],
    ["[[", false, ["notes.link"]],
  ])("%j on apple=%s finds %o", (filter, apple, expected) => {
    const found = ids(filter, apple);
    for (const id of expected) expect(found).toContain(id);
  });

  it("keeps only rows containing every word", () => {
    expect(ids("pane smaller")).toEqual(["pane.shrink"]);
    expect(ids("zzz")).toEqual([]);
  });

  it("searches descriptions, scope titles, keys, labels and display texts", () => {
    expect(searchText(shortcut("pane.split-down"), true)).toBe(
      "split down notes mod+| ⌘| mod+shift+\\ ⇧⌘\\",
    );
  });
});

describe("ShortcutSheet", () => {
  beforeEach(() => setPlatform("Linux x86_64"));
  afterEach(cleanup);

  it("opens with the filter focused, shows key caps, and filters to an empty state", () => {
    render(<ShortcutSheet onClose={() => undefined} adhd={false} />);
    const dialog = screen.getByRole("dialog", { name: "Keyboard shortcuts" });
    const filter = screen.getByRole("searchbox", { name: "Filter shortcuts" });
    expect(document.activeElement).toBe(filter);
    expect(filter.getAttribute("placeholder")).toBe("Filter");

    const palette = dialog.querySelector('[data-shortcut="palette"]') as HTMLElement;
    expect(within(palette).getByText("Search and run a command")).toBeTruthy();
    expect([...palette.querySelectorAll("kbd")].map((k) => k.textContent)).toEqual(["Ctrl K"]);

    const down = dialog.querySelector('[data-shortcut="list.down"]') as HTMLElement;
    expect(down.textContent).toContain("or");
    expect([...down.querySelectorAll("kbd")].map((k) => k.textContent)).toEqual(["J", "↓"]);

    const home = dialog.querySelector('[data-shortcut="go-home"]') as HTMLElement;
    expect([...home.querySelectorAll("kbd")].map((k) => k.textContent)).toEqual(["G", "H"]);
    expect(home.textContent).toContain("then");

    const split = dialog.querySelector('[data-shortcut="pane.split-down"]') as HTMLElement;
    expect([...split.querySelectorAll("kbd")].map((k) => k.textContent)).toEqual(["Ctrl Shift \\"]);
    const pick = dialog.querySelector('[data-shortcut="list.pick-click"]') as HTMLElement;
    expect([...pick.querySelectorAll("kbd")].map((k) => k.textContent)).toEqual(["Shift / Ctrl + click"]);

    expect(dialog.querySelector('[data-shortcut="go-focus"]')).toBeNull();
    expect(dialog.textContent).toContain("Single-key shortcuts pause while you type in a field: Esc leaves it.");

    act(() => void fireEvent.change(filter, { target: { value: "nothing like this" } }));
    expect(dialog.textContent).toContain("No shortcut matches “nothing like this”");
  });

  it("shows Apple labels on a Mac, and ADHD rows when on", () => {
    setPlatform("MacIntel");
    render(<ShortcutSheet onClose={() => undefined} adhd />);
    const dialog = screen.getByRole("dialog");
    const palette = dialog.querySelector('[data-shortcut="palette"]') as HTMLElement;
    expect([...palette.querySelectorAll("kbd")].map((k) => k.textContent)).toEqual(["⌘ K"]);
    expect(dialog.querySelector('[data-shortcut="go-focus"]')).not.toBeNull();
  });
});

describe("ScheduleDialog", () => {
  afterEach(cleanup);

  it.each([
    ["Call mom", "Call mom"],
    ["   ", "Untitled"],
  ])("shows the task %j as %j above the picker", (title, shown) => {
    render(
      <ScheduleDialog taskTitle={title} onClose={() => undefined}>
        <button type="button">Tomorrow</button>
      </ScheduleDialog>,
    );
    const dialog = screen.getByRole("dialog", { name: "Schedule" });
    expect(within(dialog).getByText(shown)).toBeTruthy();
    expect(within(dialog).getByRole("button", { name: "Tomorrow" })).toBeTruthy();
  });
});
