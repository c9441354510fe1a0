import { describe, expect, it } from "vitest";
import type { PaletteContext, PalettePorts } from "./context";
import { frameActionsAfter } from "./frameItems";

const ports = (more: Partial<PalettePorts>): PalettePorts => ({
  adhd: false,
  ownerOnWeb: false,
  desktop: false,
  deviceKind: null,
  sheetTaskId: null,
  appearance: null,
  newTask: () => undefined,
  openSheet: () => undefined,
  ...more,
});

const labels = (more: Partial<PalettePorts>) => frameActionsAfter({ ports: ports(more) } as PaletteContext).map((i) => i.label);

describe("the frame's later actions", () => {
  it("offers What next? only in ADHD mode, before the shortcuts", () => {
    const whatNext = () => undefined;
    expect(labels({ whatNext })).not.toContain("What next?");
    expect(labels({ adhd: true, whatNext })).toEqual(["What next?", "Keyboard shortcuts"]);
  });
});
