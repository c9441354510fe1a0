// The notes workspace's commands for the command palette: splitting,
// going to, closing and sizing panes, view modes, layout presets and the
// notes list. Each is offered only when it can run.
import { paneCount, splitFits, type LayoutContext, type PaneLayout, type SplitSide } from "./layout";
import { matchingPreset, presetFits, PRESETS } from "./presets";
import { MAX_PANES, panesInOrder, type PaneMode } from "./tree";

export interface WorkspaceCommand {
  key: string;
  label: string;
  detail?: string;
  hint?: string;
  icon?: string;
  keywords?: string;
  run(): void;
}

export interface WorkspaceActions {
  split(pane: string, side: SplitSide): void;
  goTo(pane: string): void;
  close(pane: string): void;
  closeOthers(pane: string): void;
  equalize(): void;
  grow(pane: string, step: number): void;
  setMode(pane: string, mode: PaneMode): void;
  applyPreset(id: string): void;
  setListHidden(hidden: boolean): void;
}

export const MODE_NAMES: Record<PaneMode, string> = { edit: "Editing", source: "Source", read: "Reading" };

export function workspaceCommands(
  layout: PaneLayout,
  ctx: Pick<LayoutContext, "area" | "phone">,
  defaultMode: PaneMode,
  titleOf: (noteId: string) => string | null,
  actions: WorkspaceActions,
): WorkspaceCommand[] {
  const phone = ctx.phone;
  const active = layout.active;
  const record = layout.panes[active];
  const hasNote = !!record?.noteId;
  const count = paneCount(layout);
  const several = count > 1;
  const fits = (axis: "row" | "column") => count < MAX_PANES && splitFits(layout, active, axis, ctx);
  const modeOf = (pane: string) => layout.panes[pane]?.mode ?? defaultMode;
  const out: WorkspaceCommand[] = [];

  if (hasNote && fits("row")) {
    out.push({ key: "pane:split-right", label: phone ? "Open in new pane" : "Split right", icon: "layout-columns", run: () => actions.split(active, "right") });
  }
  if (!phone && hasNote && fits("column")) out.push({ key: "pane:split-down", label: "Split down", icon: "layout-rows", run: () => actions.split(active, "down") });
  if (several) {
    panesInOrder(layout.root).forEach((pane, i) => {
      const noteId = layout.panes[pane]?.noteId ?? null;
      const title = noteId ? (titleOf(noteId) ?? "Missing note") : "No note";
      const mode = modeOf(pane);
      out.push({
        key: `pane:focus:${i + 1}`,
        label: `Go to pane ${i + 1}: ${title}`,
        ...(mode !== "edit" ? { detail: MODE_NAMES[mode] } : {}),
        ...(pane === active ? { hint: "Current" } : {}),
        run: () => actions.goTo(pane),
      });
    });
    out.push({ key: "pane:close", label: phone ? "Close this pane" : "Close pane", icon: "close", run: () => actions.close(active) });
    out.push({ key: "pane:close-others", label: "Close other panes", run: () => actions.closeOthers(active) });
    if (!phone) {
      out.push({ key: "pane:equalize", label: "Equal sizes", run: () => actions.equalize() });
      out.push({ key: "pane:grow", label: "Make pane bigger", run: () => actions.grow(active, 0.05) });
      out.push({ key: "pane:shrink", label: "Make pane smaller", run: () => actions.grow(active, -0.05) });
    }
  }
  if (hasNote) {
    const current = modeOf(active);
    for (const mode of ["edit", "source", "read"] as const) {
      out.push({ key: `pane:mode:${mode}`, label: `View: ${MODE_NAMES[mode]}`, ...(mode === current ? { hint: "Current" } : {}), run: () => actions.setMode(active, mode) });
    }
  }
  if (!phone) {
    const shown = matchingPreset(layout.root);
    for (const preset of PRESETS) {
      if (!presetFits(preset, ctx.area)) continue;
      out.push({ key: `pane:layout:${preset.id}`, label: `Layout: ${preset.label}`, icon: preset.icon, ...(preset.id === shown ? { hint: "Current" } : {}), run: () => actions.applyPreset(preset.id) });
    }
    out.push({ key: "pane:list", label: layout.listHidden ? "Show notes list" : "Hide notes list", run: () => actions.setListHidden(!layout.listHidden) });
  }
  return out;
}
