// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ConfirmDialog } from "./ConfirmDialog";
import { Dialog, DialogBody, DialogFooter, DialogHeader } from "./Dialog";
import { shouldDismiss, sheetOffset } from "./sheetDrag";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function Harness({ onClose = () => undefined, autoFocusInput = false }: { onClose?: () => void; autoFocusInput?: boolean }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button onClick={() => setOpen(true)}>Open</button>
      {open && (
        <Dialog
          label="Edit task"
          onClose={() => {
            onClose();
            setOpen(false);
          }}
        >
          <DialogHeader title="Edit task" />
          <DialogBody>
            <input aria-label="Title" autoFocus={autoFocusInput} />
            <input type="hidden" />
            <button disabled>Disabled</button>
          </DialogBody>
          <DialogFooter>
            <button>Save</button>
          </DialogFooter>
        </Dialog>
      )}
    </>
  );
}

async function openDialog(props: Parameters<typeof Harness>[0] = {}) {
  const user = userEvent.setup();
  render(<Harness {...props} />);
  await user.click(screen.getByRole("button", { name: "Open" }));
  return { user, dialog: screen.getByRole("dialog", { name: "Edit task" }) };
}

describe("Dialog", () => {
  it("is a labelled modal that takes the focus when nothing inside has it", async () => {
    const { dialog } = await openDialog();
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    expect(dialog.getAttribute("data-sheet")).toBe("auto");
    expect(document.activeElement).toBe(dialog);
  });

  it("leaves the focus on an element inside that took it first", async () => {
    await openDialog({ autoFocusInput: true });
    expect(document.activeElement).toBe(screen.getByLabelText("Title"));
  });

  it("cycles Tab and Shift+Tab through the visible, enabled controls", async () => {
    const { user } = await openDialog({ autoFocusInput: true });
    const names = () => (document.activeElement as HTMLElement).getAttribute("aria-label") ?? document.activeElement?.textContent;
    await user.tab();
    expect(names()).toBe("Save");
    await user.tab();
    expect(names()).toBe("Close");
    await user.tab();
    expect(names()).toBe("Title");
    await user.tab({ shift: true });
    expect(names()).toBe("Close");
  });

  it("closes on Escape and gives the focus back to the opener", async () => {
    const onClose = vi.fn();
    const { user } = await openDialog({ onClose });
    await user.keyboard("{Escape}");
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole("dialog")).toBeNull();
    await act(async () => undefined);
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Open" }));
  });

  it("leaves Escape to an inner element that handles it", async () => {
    const onClose = vi.fn();
    render(
      <Dialog label="Picker" onClose={onClose}>
        <input
          aria-label="Search"
          onKeyDown={(e) => {
            if (e.key === "Escape") e.preventDefault();
          }}
        />
      </Dialog>,
    );
    fireEvent.keyDown(screen.getByLabelText("Search"), { key: "Escape" });
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(screen.getByRole("dialog"), { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("keeps key events from reaching page shortcuts beneath it", async () => {
    const pageKeys = vi.fn();
    document.addEventListener("keydown", pageKeys);
    const { user } = await openDialog({ autoFocusInput: true });
    await user.keyboard("c");
    expect(pageKeys).not.toHaveBeenCalled();
    document.removeEventListener("keydown", pageKeys);
  });

  it("closes on a click on the scrim, but not on a drag that ends there", async () => {
    const onClose = vi.fn();
    await openDialog({ onClose });
    const layer = document.querySelector(".ui-dialog-layer")!;
    const panel = screen.getByRole("dialog");
    fireEvent.pointerDown(panel);
    fireEvent.click(layer);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.pointerDown(layer);
    fireEvent.click(layer);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("has a header close button named Close", async () => {
    const onClose = vi.fn();
    const { user } = await openDialog({ onClose });
    await user.click(screen.getByRole("button", { name: "Close" }));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe("ConfirmDialog", () => {
  it("puts the focus on Cancel for a danger confirmation", () => {
    render(
      <ConfirmDialog title="Delete “Garden”?" confirmLabel="Delete" danger onConfirm={() => undefined} onCancel={() => undefined} />,
    );
    const dialog = screen.getByRole("alertdialog", { name: "Delete “Garden”?" });
    expect(dialog).toBeTruthy();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Cancel" }));
  });

  it("puts the focus on the confirm button otherwise, and describes itself", () => {
    render(
      <ConfirmDialog
        title="Restart now?"
        description="Unsynced changes stay on this device."
        confirmLabel="Restart"
        onConfirm={() => undefined}
        onCancel={() => undefined}
      />,
    );
    const dialog = screen.getByRole("dialog", { name: "Restart now?" });
    expect(document.getElementById(dialog.getAttribute("aria-describedby")!)?.textContent).toBe(
      "Unsynced changes stay on this device.",
    );
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Restart" }));
  });

  it("disables Cancel and shows the confirm button busy while busy", () => {
    const onCancel = vi.fn();
    render(<ConfirmDialog title="Delete?" confirmLabel="Delete" danger busy onConfirm={() => undefined} onCancel={onCancel} />);
    expect((screen.getByRole("button", { name: "Cancel" }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByRole("button", { name: "Delete" }).getAttribute("aria-busy")).toBe("true");
    fireEvent.keyDown(screen.getByRole("alertdialog"), { key: "Escape" });
    expect(onCancel).not.toHaveBeenCalled();
  });
});

describe("sheet drag", () => {
  it.each([
    ["a quick 100 px flick", { travel: 100, velocity: 0.8, velocityAge: 10, sheetHeight: 600 }, true],
    ["a slow 100 px drag on a 600 px sheet", { travel: 100, velocity: 0.2, velocityAge: 10, sheetHeight: 600 }, false],
    ["a quick flick that has since stopped", { travel: 100, velocity: 0.8, velocityAge: 150, sheetHeight: 600 }, false],
    ["past 140 px on a tall sheet", { travel: 141, velocity: 0, velocityAge: 0, sheetHeight: 600 }, true],
    ["past 30 % of a short sheet", { travel: 91, velocity: 0, velocityAge: 0, sheetHeight: 300 }, true],
    ["a quick but tiny move", { travel: 20, velocity: 2, velocityAge: 5, sheetHeight: 600 }, false],
    ["a quick move upward", { travel: -40, velocity: -1, velocityAge: 5, sheetHeight: 600 }, false],
  ])("%s: dismiss %s", (_name, release, dismiss) => {
    expect(shouldDismiss(release)).toBe(dismiss);
  });

  it("follows the finger down and resists upward", () => {
    expect(sheetOffset(50)).toBe(50);
    expect(sheetOffset(-4)).toBeCloseTo(-3, 6);
    expect(sheetOffset(-400)).toBe(-16);
  });
});
