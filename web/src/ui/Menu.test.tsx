// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Button } from "./Button";
import { Menu } from "./Menu";
import { isTypeaheadKey, moveIndex, typeaheadIndex, type MenuItem } from "./menuItems";

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const ITEMS: MenuItem[] = [
  { heading: "Task" },
  { label: "Open" },
  { label: "Delete", danger: true },
  { label: "Duplicate" },
  "separator",
  { label: "Archived", disabled: true },
  { label: "due date…" },
];

describe("menu keys", () => {
  it.each([
    ["ArrowDown from nothing", -1, "ArrowDown", 1],
    ["ArrowDown", 1, "ArrowDown", 2],
    ["ArrowDown skips the separator and a disabled item", 3, "ArrowDown", 6],
    ["ArrowDown wraps", 6, "ArrowDown", 1],
    ["ArrowUp wraps", 1, "ArrowUp", 6],
    ["ArrowUp from nothing", -1, "ArrowUp", 6],
    ["Home", 3, "Home", 1],
    ["End", 2, "End", 6],
    ["another key", 2, "x", null],
  ])("%s", (_name, from, key, to) => {
    expect(moveIndex(ITEMS, from, key)).toBe(to);
  });

  it.each([
    ["d after Delete moves to Duplicate", 2, "d", 3],
    ["d after Duplicate moves to the lower-case item", 3, "d", 6],
    ["d wraps around to Delete", 6, "d", 2],
    ["D ignores case", 1, "D", 2],
    ["a skips the disabled item", 1, "a", null],
    ["t does not match the heading", 1, "t", null],
  ])("typeahead: %s", (_name, from, char, to) => {
    expect(typeaheadIndex(ITEMS, from, char)).toBe(to);
  });

  it.each([
    [{ key: "d", ctrlKey: false, metaKey: false, altKey: false }, true],
    [{ key: "d", ctrlKey: true, metaKey: false, altKey: false }, false],
    [{ key: "d", ctrlKey: false, metaKey: true, altKey: false }, false],
    [{ key: "d", ctrlKey: false, metaKey: false, altKey: true }, false],
    [{ key: " ", ctrlKey: false, metaKey: false, altKey: false }, false],
    [{ key: "Enter", ctrlKey: false, metaKey: false, altKey: false }, false],
  ])("a typeahead key: %j is %s", (e, yes) => {
    expect(isTypeaheadKey(e)).toBe(yes);
  });
});

function Harness({ onSelect = () => undefined }: { onSelect?: (label: string) => void }) {
  const [shown, setShown] = useState(true);
  const items: MenuItem[] = [
    { label: "Open", onSelect: () => onSelect("Open") },
    { label: "Delete", danger: true, onSelect: () => onSelect("Delete") },
    { label: "Duplicate", onSelect: () => onSelect("Duplicate") },
    { label: "Locked", disabled: true, onSelect: () => onSelect("Locked") },
    "separator",
    { label: "Show done", checked: shown, keepOpen: true, onSelect: () => setShown((s) => !s) },
  ];
  return (
    <>
      <button>Before</button>
      <Menu
        label="Task actions"
        items={items}
        trigger={(p) => (
          <Button {...p} data-testid="trigger">
            Actions
          </Button>
        )}
      />
      <button>After</button>
    </>
  );
}

const focused = () => document.activeElement?.textContent;

describe("Menu", () => {
  it("opens from the trigger's arrow keys on the first or last item", async () => {
    const user = userEvent.setup();
    render(<Harness />);
    const trigger = screen.getByTestId("trigger");
    expect(trigger.getAttribute("aria-haspopup")).toBe("menu");
    expect(trigger.getAttribute("aria-expanded")).toBe("false");
    trigger.focus();
    await user.keyboard("{ArrowDown}");
    expect(screen.getByRole("menu", { name: "Task actions" })).toBeTruthy();
    expect(trigger.getAttribute("aria-expanded")).toBe("true");
    expect(focused()).toBe("Open");
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(trigger);
    await user.keyboard("{ArrowUp}");
    expect(focused()).toContain("Show done");
  });

  it("moves with arrows, Home, End and typeahead, skipping disabled items", async () => {
    const user = userEvent.setup();
    render(<Harness />);
    await user.click(screen.getByTestId("trigger"));
    expect(focused()).toBe("Open");
    await user.keyboard("{ArrowDown}");
    expect(focused()).toBe("Delete");
    await user.keyboard("d");
    expect(focused()).toBe("Duplicate");
    await user.keyboard("{ArrowDown}");
    expect(focused()).toContain("Show done");
    await user.keyboard("{ArrowDown}");
    expect(focused()).toBe("Open");
    await user.keyboard("{End}");
    expect(focused()).toContain("Show done");
    await user.keyboard("{Home}");
    expect(focused()).toBe("Open");
  });

  it("closes, hands focus back to the trigger, then runs the chosen item", async () => {
    const user = userEvent.setup();
    const trigger = () => screen.getByTestId("trigger");
    const onSelect = vi.fn((label: string) => {
      // By the time the item runs, the menu is gone and the trigger has the focus.
      expect(screen.queryByRole("menu")).toBeNull();
      expect(document.activeElement).toBe(trigger());
      return label;
    });
    render(<Harness onSelect={onSelect} />);
    await user.click(trigger());
    await user.keyboard("{ArrowDown}{ArrowDown}{Enter}");
    expect(onSelect).toHaveBeenCalledWith("Duplicate");
  });

  it("does nothing for a disabled item", async () => {
    const user = userEvent.setup();
    const onSelect = vi.fn();
    render(<Harness onSelect={onSelect} />);
    await user.click(screen.getByTestId("trigger"));
    fireEvent.click(screen.getByRole("menuitem", { name: "Locked" }));
    expect(onSelect).not.toHaveBeenCalled();
    expect(screen.getByRole("menu")).toBeTruthy();
  });

  it("keeps a keep-open item's menu open and focuses the first item again", async () => {
    const user = userEvent.setup();
    render(<Harness />);
    await user.click(screen.getByTestId("trigger"));
    const toggle = screen.getByRole("menuitemcheckbox", { name: "Show done" });
    expect(toggle.getAttribute("aria-checked")).toBe("true");
    await user.click(toggle);
    expect(screen.getByRole("menuitemcheckbox", { name: "Show done" }).getAttribute("aria-checked")).toBe("false");
    expect(focused()).toBe("Open");
  });

  it("chooses a radio item by its key while open, and says which one is chosen", async () => {
    const user = userEvent.setup();
    const chosen: string[] = [];
    const views = ["One", "Two", "Three"].map((label, i) => ({ label, radio: true, checked: i === 0, key: String(i + 1), onSelect: () => chosen.push(label) }));
    render(<Menu label="View" items={views} trigger={(p) => <Button {...p} data-testid="trigger">View</Button>} />);
    await user.click(screen.getByTestId("trigger"));
    expect(screen.getAllByRole("menuitemradio").map((el) => el.getAttribute("aria-checked"))).toEqual(["true", "false", "false"]);
    await user.keyboard("3");
    expect(chosen).toEqual(["Three"]);
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(screen.getByTestId("trigger"));
  });

  it("closes on Tab and on a pointer-down outside", async () => {
    const user = userEvent.setup();
    render(<Harness />);
    await user.click(screen.getByTestId("trigger"));
    await user.keyboard("{Tab}");
    expect(screen.queryByRole("menu")).toBeNull();
    await user.click(screen.getByTestId("trigger"));
    expect(screen.getByRole("menu")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Before" }));
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it("becomes an action sheet with Cancel on a phone", async () => {
    vi.stubGlobal(
      "matchMedia",
      vi.fn((query: string) => ({
        matches: query === "(max-width: 767px)",
        media: query,
        addEventListener: () => undefined,
        removeEventListener: () => undefined,
      })),
    );
    vi.resetModules();
    const { Menu: PhoneMenu } = await import("./Menu");
    const onSelect = vi.fn();
    const user = userEvent.setup();
    render(<PhoneMenu label="Task actions" items={[{ label: "Delete", onSelect }]} />);
    await user.click(screen.getByRole("button", { name: "Task actions" }));
    const sheet = screen.getByRole("dialog", { name: "Task actions" });
    expect(sheet.querySelector('[role="menu"]')).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    await user.click(screen.getByRole("button", { name: "Task actions" }));
    await user.click(screen.getByRole("menuitem", { name: "Delete" }));
    expect(onSelect).toHaveBeenCalledTimes(1);
    await act(async () => undefined);
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
