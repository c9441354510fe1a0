// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { gridStep } from "./ProjectColourPicker";
import { useDialogForm } from "./useDialogForm";

afterEach(cleanup);

describe("the colour grid's keys", () => {
  it.each([
    [0, "ArrowRight", 1],
    [9, "ArrowRight", 0],
    [0, "ArrowLeft", 9],
    [2, "ArrowDown", 7],
    [7, "ArrowDown", 2],
    [3, "ArrowUp", 8],
    [8, "ArrowUp", 3],
    [6, "Home", 0],
    [1, "End", 9],
    [4, "a", null],
  ])("from %i, %s goes to %s", (at, key, to) => {
    expect(gridStep(at, key)).toBe(to);
  });
});

function Form({ submit }: { submit: () => void }) {
  const form = useDialogForm(submit);
  return (
    <div {...form}>
      <input aria-label="Name" />
      <button type="button">Cancel</button>
    </div>
  );
}

describe("dialog forms", () => {
  it("never take the Enter that opened them, held or repeated", () => {
    const submit = vi.fn();
    render(<Form submit={submit} />);
    const field = screen.getByLabelText("Name");
    fireEvent.keyDown(field, { key: "Enter", repeat: true });
    expect(submit).not.toHaveBeenCalled();
    fireEvent.keyDown(field, { key: "Enter" });
    expect(submit).toHaveBeenCalledTimes(1);
  });

  it("leave Enter to a button that handles it itself", () => {
    const submit = vi.fn();
    render(<Form submit={submit} />);
    fireEvent.keyDown(screen.getByRole("button", { name: "Cancel" }), { key: "Enter" });
    fireEvent.keyDown(screen.getByLabelText("Name"), { key: "Enter", shiftKey: true });
    expect(submit).not.toHaveBeenCalled();
  });
});
