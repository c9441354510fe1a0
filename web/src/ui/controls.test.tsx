// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useRef, useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useBottomBar } from "./bottomBars";
import { Checkbox } from "./Checkbox";
import { DateInput, isValidDate } from "./DateInput";
import { IconButton } from "./Button";
import { Field, Input } from "./Input";
import { useRootFlag } from "./rootFlags";
import { Segmented, Tabs } from "./Segmented";
import { SkeletonLines } from "./Skeleton";
import { Switch } from "./Switch";
import { TaskCheck } from "./TaskCheck";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function Choice({ kind = "radio" as "radio" | "tabs", initial = "list" as string | null }) {
  const [value, setValue] = useState<string | null>(initial);
  const options = [
    { value: "list", label: "List" },
    { value: "board", label: "Board" },
    { value: "calendar", label: "Calendar" },
  ];
  return kind === "tabs" ? (
    <Tabs label="Sections" value={value} onChange={setValue} options={options} />
  ) : (
    <Segmented label="View" value={value} onChange={setValue} options={options} />
  );
}

describe("Segmented and Tabs", () => {
  it("keeps only the selected option in the tab order and moves with the arrows, wrapping", async () => {
    const user = userEvent.setup();
    render(<Choice />);
    const radios = screen.getAllByRole("radio");
    expect(radios.map((r) => r.tabIndex)).toEqual([0, -1, -1]);
    expect(radios[0]!.getAttribute("aria-checked")).toBe("true");
    radios[0]!.focus();
    await user.keyboard("{ArrowLeft}");
    expect(document.activeElement?.textContent).toBe("Calendar");
    expect(screen.getByRole("radio", { name: "Calendar" }).getAttribute("aria-checked")).toBe("true");
    await user.keyboard("{ArrowDown}");
    expect(document.activeElement?.textContent).toBe("List");
    await user.keyboard("{ArrowRight}{ArrowUp}{ArrowRight}");
    expect(screen.getByRole("radio", { name: "Board" }).getAttribute("aria-checked")).toBe("true");
    expect(screen.getAllByRole("radio").map((r) => r.tabIndex)).toEqual([-1, 0, -1]);
  });

  it("puts the first option in the tab order when none is selected", () => {
    render(<Choice initial={null} />);
    expect(screen.getAllByRole("radio").map((r) => r.tabIndex)).toEqual([0, -1, -1]);
  });

  it("uses tab roles as tabs", async () => {
    const user = userEvent.setup();
    render(<Choice kind="tabs" />);
    expect(screen.getByRole("tablist", { name: "Sections" })).toBeTruthy();
    await user.click(screen.getByRole("tab", { name: "Board" }));
    expect(screen.getByRole("tab", { name: "Board" }).getAttribute("aria-selected")).toBe("true");
  });
});

describe("TaskCheck", () => {
  it.each([
    [1, undefined, "Call Ana (priority 1)"],
    [3, undefined, "Call Ana (priority 3)"],
    [4, undefined, "Call Ana"],
    [2, "#8e4fbf", "Call Ana"],
  ] as const)("priority %d, colour %s is named %j", (priority, colour, name) => {
    render(<TaskCheck done={false} priority={priority} colour={colour} label="Call Ana" onToggle={() => undefined} />);
    expect(screen.getByRole("checkbox", { name })).toBeTruthy();
  });

  it("toggles without the click or pointer-down reaching the row beneath", async () => {
    const onToggle = vi.fn();
    const onRow = vi.fn();
    render(
      <div onClick={onRow} onPointerDown={onRow}>
        <TaskCheck done priority={1} label="Call Ana" onToggle={onToggle} />
      </div>,
    );
    const check = screen.getByRole("checkbox");
    expect(check.getAttribute("aria-checked")).toBe("true");
    fireEvent.pointerDown(check);
    fireEvent.click(check);
    expect(onToggle).toHaveBeenCalledTimes(1);
    expect(onRow).not.toHaveBeenCalled();
  });

  it("shows the priority mark until done", () => {
    const { rerender } = render(<TaskCheck done={false} priority={1} label="x" onToggle={() => undefined} />);
    expect(document.querySelector(".ui-taskcheck__mark")?.textContent).toBe("!!");
    rerender(<TaskCheck done priority={1} label="x" onToggle={() => undefined} />);
    expect(document.querySelector(".ui-taskcheck__mark")).toBeNull();
  });
});

describe("Switch and Checkbox", () => {
  it("switches by its button and by its label", async () => {
    const user = userEvent.setup();
    function S() {
      const [on, setOn] = useState(false);
      return <Switch checked={on} onChange={setOn} label="Reduce glare" />;
    }
    render(<S />);
    const sw = screen.getByRole("switch", { name: "Reduce glare" });
    await user.click(sw);
    expect(sw.getAttribute("aria-checked")).toBe("true");
    await user.click(screen.getByText("Reduce glare"));
    expect(sw.getAttribute("aria-checked")).toBe("false");
    await user.keyboard(" ");
    expect(sw.getAttribute("aria-checked")).toBe("false");
    sw.focus();
    await user.keyboard(" ");
    expect(sw.getAttribute("aria-checked")).toBe("true");
  });

  it("checks by its label and keyboard", async () => {
    const user = userEvent.setup();
    const onChange = vi.fn();
    render(<Checkbox checked={false} onChange={onChange} label="Include subtasks" colour="#cc6a12" dashed />);
    await user.click(screen.getByText("Include subtasks"));
    expect(onChange).toHaveBeenLastCalledWith(true);
    expect(document.querySelector(".ui-checkbox__box")!.classList.contains("is-dashed")).toBe(true);
  });
});

describe("DateInput", () => {
  it.each([
    ["2025-02-28", true],
    ["2025-02-29", false],
    ["2024-02-29", true],
    ["2025-13-01", false],
    ["2025-1-01", false],
    ["", false],
  ])("%j is a valid date: %s", (text, ok) => {
    expect(isValidDate(text)).toBe(ok);
  });

  it("commits only valid, changed dates inside its bounds and drops the rest on blur", () => {
    const onCommit = vi.fn();
    render(<DateInput value="2025-03-14" onCommit={onCommit} min="2025-01-01" max="2025-12-31" aria-label="Due" />);
    const input = screen.getByLabelText("Due") as HTMLInputElement;
    fireEvent.change(input, { target: { value: "2026-01-05" } });
    expect(onCommit).not.toHaveBeenCalled();
    expect(input.getAttribute("aria-invalid")).toBe("true");
    fireEvent.change(input, { target: { value: "2025-03-14" } });
    expect(onCommit).not.toHaveBeenCalled();
    fireEvent.change(input, { target: { value: "2025-04-01" } });
    expect(onCommit).toHaveBeenCalledWith("2025-04-01");
    fireEvent.change(input, { target: { value: "2024-12-31" } });
    fireEvent.blur(input);
    expect(input.value).toBe("2025-03-14");
    expect(input.getAttribute("aria-invalid")).toBeNull();
  });
});

describe("Field", () => {
  it("focuses the control from the caption but not from the hint", async () => {
    const user = userEvent.setup();
    render(
      <>
        <button>Elsewhere</button>
        <Field label="Title" hint="Shown in lists">
          <Input />
        </Field>
      </>,
    );
    const input = screen.getByRole("textbox", { name: /Title/ });
    const elsewhere = screen.getByRole("button", { name: "Elsewhere" });
    elsewhere.focus();
    await user.click(screen.getByText("Shown in lists"));
    expect(document.activeElement).toBe(elsewhere);
    await user.click(screen.getByText("Title"));
    expect(document.activeElement).toBe(input);
  });
});

describe("SkeletonLines", () => {
  it("draws n lines, the last at 60 %, and says it is loading", () => {
    render(<SkeletonLines n={4} />);
    const widths = [...document.querySelectorAll<HTMLElement>(".ui-skeleton")].map((el) => el.style.width);
    expect(widths).toEqual(["100%", `${(11 / 12) * 100}%`, "100%", "60%"]);
    expect(screen.getByText("Loading…")).toBeTruthy();
  });
});

describe("IconButton", () => {
  it("is named by its label and shows it as a tooltip after a hover", () => {
    vi.useFakeTimers();
    render(<IconButton label="Search" icon="search" shortcut="⌘K" />);
    const button = screen.getByRole("button", { name: "Search" });
    fireEvent.pointerEnter(button, { pointerType: "mouse" });
    act(() => vi.advanceTimersByTime(449));
    expect(screen.queryByRole("tooltip")).toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByRole("tooltip").textContent).toBe("Search⌘K");
    fireEvent.pointerLeave(button, { pointerType: "mouse" });
    expect(screen.queryByRole("tooltip")).toBeNull();
  });
});

describe("root flags and bottom bars", () => {
  it("keeps a root flag while any holder holds it", () => {
    function Holder({ on }: { on: boolean }) {
      useRootFlag("timer", on);
      return null;
    }
    const a = render(<Holder on />);
    const b = render(<Holder on />);
    expect(document.documentElement.hasAttribute("data-timer")).toBe(true);
    a.unmount();
    expect(document.documentElement.hasAttribute("data-timer")).toBe(true);
    b.rerender(<Holder on={false} />);
    expect(document.documentElement.hasAttribute("data-timer")).toBe(false);
  });

  it("marks the root while a bottom bar exists", () => {
    function Bar() {
      const ref = useRef<HTMLDivElement>(null);
      useBottomBar(ref, true);
      return <div ref={ref} />;
    }
    const { unmount } = render(<Bar />);
    expect(document.documentElement.hasAttribute("data-bottombar")).toBe(true);
    expect(document.documentElement.style.getPropertyValue("--bottombar-h")).toBe("0px");
    unmount();
    expect(document.documentElement.hasAttribute("data-bottombar")).toBe(false);
  });
});
