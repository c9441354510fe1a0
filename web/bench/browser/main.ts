// The Chromium side of the benchmark: real IndexedDB.
import { fillStore, timeOpen, type OpenFigures } from "../figures";

declare global {
  interface Window {
    benchOpen(cells: number): Promise<OpenFigures>;
  }
}

window.benchOpen = async (cells) => {
  const name = `hollyvane@bench-${cells}`;
  await fillStore(name, cells);
  return timeOpen(name);
};
