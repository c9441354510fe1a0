// Tables drawn by the live preview: cells split at pipes that are neither
// escaped nor in code, alignment from the delimiter row, and column widths
// from the longest shown text of each column.
import { plainSnippet } from "../model/snippets";

export interface TableCell {
  /** Offsets in the line of the trimmed text (empty cells: from === to). */
  from: number;
  to: number;
  text: string;
}

export interface TableLine {
  cells: TableCell[];
  /** Offsets of the separators: each `|` counted as a cell edge, with its spaces. */
  gaps: { from: number; to: number }[];
}

export type Align = "left" | "center" | "right";

/** Offsets of the pipes that separate cells. */
function pipesOf(text: string): number[] {
  const out: number[] = [];
  let code = 0;
  for (let i = 0; i < text.length; i++) {
    const ch = text[i]!;
    if (ch === "\\") {
      i++;
      continue;
    }
    if (ch === "`") {
      let run = 1;
      while (text[i + run] === "`") run++;
      if (code === 0) code = run;
      else if (code === run) code = 0;
      i += run - 1;
      continue;
    }
    if (ch === "|" && code === 0) out.push(i);
  }
  return out;
}

export function splitTableLine(text: string): TableLine {
  const pipes = pipesOf(text);
  // A line edge counts as a pipe when there is text beyond the outer pipe, or no pipe at all.
  const edges = [...pipes];
  if (pipes.length === 0 || text.slice(0, pipes[0]).trim() !== "") edges.unshift(-1);
  if (pipes.length === 0 || text.slice(pipes[pipes.length - 1]! + 1).trim() !== "") edges.push(text.length);
  const cells: TableCell[] = [];
  const gaps: { from: number; to: number }[] = [];
  for (let i = 0; i + 1 < edges.length; i++) {
    let from = edges[i]! + 1;
    let to = edges[i + 1]!;
    while (from < to && text[from] === " ") from++;
    while (to > from && text[to - 1] === " ") to--;
    cells.push({ from, to, text: text.slice(from, to) });
  }
  // What lies between cells (pipes and spaces), and outside the first and last.
  let at = 0;
  for (const cell of cells) {
    if (cell.from > at) gaps.push({ from: at, to: cell.from });
    at = Math.max(at, cell.to);
  }
  if (at < text.length) gaps.push({ from: at, to: text.length });
  return { cells, gaps };
}

export function alignOf(delimiter: string): Align {
  const t = delimiter.trim();
  if (t.startsWith(":") && t.endsWith(":") && t.length > 1) return "center";
  if (t.endsWith(":")) return "right";
  return "left";
}

/** Each column's cell style, from the rows (delimiter row second) as split lines. */
export function columnStyles(rows: readonly TableLine[]): string[] {
  const delimiter = rows[1];
  const columns = Math.max(...rows.map((r) => r.cells.length));
  const widths: number[] = [];
  for (let c = 0; c < columns; c++) {
    let w = 3;
    rows.forEach((row, r) => {
      if (r === 1 || !row.cells[c]) return;
      w = Math.max(w, plainSnippet(row.cells[c]!.text).length);
    });
    widths.push(w);
  }
  const u = widths.reduce((sum, w) => sum + w + 1, 0);
  return widths.map((w, c) => {
    const share = ((w + 1) / u).toFixed(4);
    const align = alignOf(delimiter?.cells[c]?.text ?? "");
    return `width:min(${w + 1}ch, calc((98% - ${columns}em) * ${share}));text-align:${align}`;
  });
}
