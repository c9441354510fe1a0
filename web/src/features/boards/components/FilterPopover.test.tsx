// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { DEFAULT_PREFS, type ViewPrefs } from "../model/prefs";
import { sprintChoices, tableColumns } from "./BoardTable";
import { FilterPopover, toggled } from "./FilterPopover";
import { toggleField } from "./ViewTabs";

afterEach(cleanup);

function Harness({ names = null as ReadonlyMap<string, string> | null, seen = [] as ViewPrefs[], gameOn = false }) {
  const [prefs, setPrefs] = useState<ViewPrefs>(DEFAULT_PREFS);
  return (
    <FilterPopover
      prefs={prefs}
      boardNames={names}
      activeCount={0}
      gameOn={gameOn}
      onChange={(p) => {
        seen.push(p);
        setPrefs(p);
      }}
    />
  );
}

describe("the Filter and sort popover", () => {
  it("sets the status, toggles priorities and sizes, and sorts with a direction", async () => {
    const user = userEvent.setup();
    const seen: ViewPrefs[] = [];
    render(<Harness seen={seen} />);
    await user.click(screen.getByRole("button", { name: /Filter & sort/ }));
    expect(screen.queryByRole("group", { name: "Project" })).toBeNull();
    await user.click(screen.getByRole("button", { name: "Open" }));
    await user.click(screen.getByRole("button", { name: "P1" }));
    await user.click(screen.getByRole("button", { name: "P3" }));
    await user.click(screen.getByRole("button", { name: "P1" }));
    await user.click(screen.getByRole("button", { name: "Unsized" }));
    expect(seen.at(-1)).toMatchObject({ state: "open", priorities: [3], no: ["effort"] });
    expect(screen.queryByText(/can’t reorder it/)).toBeNull();
    await user.selectOptions(screen.getByRole("combobox", { name: "Sort" }), "priority");
    expect(screen.getByText("Sorted: dragging moves a card between columns but can’t reorder it.")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Highest first" }));
    expect(seen.at(-1)).toMatchObject({ sort: "priority", reverse: true, state: "open" });
    expect(screen.getByRole("button", { name: "Lowest first" })).toBeTruthy();
    expect(screen.getByText("Or type them in the box:", { exact: false }).textContent).toBe(
      "Or type them in the box: is:open priority:1 due:today has:note no:sprint effort:l effort:open is:frog",
    );
  });

  it("offers No XP among the sizes only while the game is on", async () => {
    const user = userEvent.setup();
    const seen: ViewPrefs[] = [];
    const { unmount } = render(<Harness seen={seen} />);
    await user.click(screen.getByRole("button", { name: /Filter & sort/ }));
    expect(screen.queryByRole("button", { name: "No XP" })).toBeNull();
    unmount();
    render(<Harness seen={seen} gameOn />);
    await user.click(screen.getByRole("button", { name: /Filter & sort/ }));
    await user.click(screen.getByRole("button", { name: "No XP" }));
    expect(seen.at(-1)?.has).toEqual(["noxp"]);
  });

  it("offers the boards on All boards", async () => {
    const user = userEvent.setup();
    const seen: ViewPrefs[] = [];
    render(<Harness names={new Map([["inbox", "Inbox"], ["home", "Home"]])} seen={seen} />);
    await user.click(screen.getByRole("button", { name: /Filter & sort/ }));
    await user.click(screen.getByRole("button", { name: "Home" }));
    expect(seen.at(-1)?.boards).toEqual(["home"]);
  });
});

describe("list helpers", () => {
  it("toggled adds a missing member and removes a present one", () => {
    expect(toggled([1, 2], 3)).toEqual([1, 2, 3]);
    expect(toggled([1, 2], 1)).toEqual([2]);
  });

  it("toggleField keeps the fixed field order", () => {
    expect(toggleField(["due", "priority"], "effort")).toEqual(["priority", "effort", "due"]);
    expect(toggleField(["priority", "due"], "priority")).toEqual(["due"]);
  });

  it("table columns: title and status always, project on All boards only", () => {
    expect(tableColumns([], false)).toEqual(["title", "status"]);
    expect(tableColumns(["note", "project", "priority"], false)).toEqual(["title", "status", "priority", "note"]);
    expect(tableColumns(["note", "project", "priority"], true)).toEqual(["title", "status", "priority", "project", "note"]);
  });

  it("the sprint cell offers the open sprints plus the task's own closed one", () => {
    const sprints = [
      { id: "old", name: "Old", start: "2026-04-20", end: "2026-05-03", closed: true },
      { id: "gone", name: "Gone", start: "2026-04-06", end: "2026-04-19", closed: true },
      { id: "now", name: "Now", start: "2026-05-04", end: "2026-05-17", closed: false },
    ];
    expect(sprintChoices(sprints, "old").map((s) => s.id)).toEqual(["old", "now"]);
    expect(sprintChoices(sprints, null).map((s) => s.id)).toEqual(["now"]);
  });
});
