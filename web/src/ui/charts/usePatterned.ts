// Whether bar fills carry patterns: when asked, or while the document runs
// a colour-vision mode, which can change while a chart is on screen.
import { useColors } from "../colors";
import { colourVisionMode } from "./series";

export function usePatterned(textured: boolean | undefined): boolean {
  // The published colours change with the colour-vision mode: re-render then.
  useColors();
  return textured === true || colourVisionMode();
}
