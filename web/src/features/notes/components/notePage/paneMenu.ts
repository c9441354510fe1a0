// The pane menu on the desktop: view mode, splits, layout presets, equal
// sizes, the notes list and closing. With one pane it is the note header's
// "View and layout" menu.
import type { MenuItem } from "../../../../ui/menuItems";
import { splitFits, type SplitSide } from "../../model/panes/layout";
import { matchingPreset, presetFits, PRESETS } from "../../model/panes/presets";
import type { PaneStore } from "../../model/panes/store";
import { MAX_PANES, panesInOrder, type PaneMode } from "../../model/panes/tree";

export const MODE_LABELS: Record<PaneMode, string> = { edit: "Editing", source: "Source", read: "Reading" };
export const MODE_DETAILS: Record<PaneMode, string> = { edit: "Live preview", source: "Every Markdown mark shown", read: "Read-only" };
/** The notes list's width on the desktop, which hiding it gives to the panes. */
export const LIST_WIDTH_PX = 252;

export function splitBlock(store: PaneStore, pane: string, side: SplitSide): string | null {
  const layout = store.get();
  if (Object.keys(layout.panes).length >= MAX_PANES) return "Up to 4 panes";
  const axis = side === "left" || side === "right" ? "row" : "column";
  return splitFits(layout, pane, axis, store.context()) ? null : "No room for another pane here";
}

export function paneMenuItems(store: PaneStore, pane: string, defaultMode: PaneMode, split: (side: SplitSide) => void): MenuItem[] {
  const layout = store.get();
  const record = layout.panes[pane];
  const count = Object.keys(layout.panes).length;
  const mode = record?.mode ?? defaultMode;
  const area = store.areaSize();
  const current = matchingPreset(layout.root);
  const splitItem = (label: string, side: SplitSide): MenuItem => {
    const blocked = splitBlock(store, pane, side);
    return { label, disabled: blocked !== null, ...(blocked ? { detail: blocked } : {}), onSelect: () => split(side) };
  };
  const presetDetail = (fitsHidden: boolean, fitsWidth: boolean) =>
    fitsHidden ? "Fits with the notes list hidden" : fitsWidth ? "Needs a taller window" : "Needs a wider window";
  return [
    { heading: "View" },
    ...(["edit", "source", "read"] as const).map((m) => ({
      label: MODE_LABELS[m],
      detail: MODE_DETAILS[m],
      checked: mode === m,
      onSelect: () => store.setMode(pane, m === defaultMode ? null : m),
    })),
    "separator",
    splitItem("Split right", "right"),
    splitItem("Split down", "down"),
    { heading: "Layout" },
    ...PRESETS.map((preset) => {
      const fits = presetFits(preset, area);
      const wider = { width: area.width + (layout.listHidden ? 0 : LIST_WIDTH_PX), height: area.height };
      const fitsHidden = !fits && !layout.listHidden && presetFits(preset, wider);
      const fitsWidth = !fits && presetFits(preset, { width: wider.width, height: Number.MAX_SAFE_INTEGER });
      return {
        label: preset.label,
        checked: current === preset.id,
        disabled: !fits,
        ...(fits ? {} : { detail: presetDetail(fitsHidden, fitsWidth) }),
        onSelect: () => store.applyPreset(preset.id),
      };
    }),
    ...(count > 1 ? [{ label: "Equal sizes", onSelect: () => store.equalize(null) }] : []),
    { label: layout.listHidden ? "Show notes list" : "Hide notes list", onSelect: () => store.setListHidden(!layout.listHidden) },
    ...(count > 1
      ? (["separator", { label: "Close other panes", onSelect: () => store.closeOthers(pane) }, { label: "Close pane", onSelect: () => store.close(pane) }] as MenuItem[])
      : []),
  ];
}

/** The phone's pane menu: its label names the panes when there are several. */
export function phonePaneMenuLabel(count: number): string {
  return count > 1 ? `Panes (${count})` : "View and panes";
}

export interface PhonePaneMenuInput {
  pane: string;
  defaultMode: PaneMode;
  titleOf(noteId: string): string | null;
  /** Opens the pane's note again in a new pane. */
  openCopy(): void;
}

/** The phone's pane menu: the panes to switch between, the view, a copy in a new pane and closing. */
export function phonePaneMenuItems(store: PaneStore, { pane, defaultMode, titleOf, openCopy }: PhonePaneMenuInput): MenuItem[] {
  const layout = store.get();
  const count = Object.keys(layout.panes).length;
  const mode = layout.panes[pane]?.mode ?? defaultMode;
  const panes: MenuItem[] =
    count > 1
      ? [
          { heading: "Panes" },
          ...panesInOrder(layout.root).map((id): MenuItem => {
            const record = layout.panes[id];
            const noteId = record?.noteId ?? null;
            const title = noteId ? (titleOf(noteId) ?? "Missing note") : "No note";
            const own = record?.mode ?? defaultMode;
            return { label: own === defaultMode ? title : `${title} · ${MODE_LABELS[own]}`, checked: id === layout.active, onSelect: () => store.focus(id) };
          }),
          "separator",
        ]
      : [];
  const full = count >= MAX_PANES;
  return [
    ...panes,
    { heading: "View" },
    ...(["edit", "source", "read"] as const).map((m) => ({
      label: MODE_LABELS[m],
      detail: MODE_DETAILS[m],
      checked: mode === m,
      onSelect: () => store.setMode(pane, m === defaultMode ? null : m),
    })),
    "separator",
    { label: "Open a copy in a new pane", disabled: full, ...(full ? { detail: "Up to 4 panes" } : {}), onSelect: openCopy },
    ...(count > 1 ? [{ label: "Close other panes", onSelect: () => store.closeOthers(pane) }] : []),
    { label: "Close this pane", onSelect: () => store.close(pane) },
  ];
}
