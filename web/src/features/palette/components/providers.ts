// What a feature gives the palette: the items of its main page (see
// PaletteItemSource) and steps, pages that ask for one more choice (a
// project to move the subject to, say) with what they draw above the list.
import type { ReactNode } from "react";
import type { PaletteContext } from "../model/context";
import type { PaletteItemSource } from "../model/providers";
import type { PaletteItem } from "../model/ranking";

export interface PaletteStep {
  /** The box's placeholder and the badge before it. */
  info(context: PaletteContext): { placeholder: string; badge: string };
  /** The step's items for the query; `value` is what `extra` chose, cleared with each new step. */
  items(context: PaletteContext, query: string, value: unknown): readonly PaletteItem[];
  /** Shown while no item matches. */
  empty?: string;
  /** The highlight starts on the item marked "Current". */
  startOnCurrent?: boolean;
  /** Drawn between the box and the list. */
  extra?(context: PaletteContext, value: unknown, choose: (value: unknown) => void): ReactNode;
}

export interface PaletteProvider extends PaletteItemSource {
  readonly steps?: Readonly<Record<string, PaletteStep>>;
}
