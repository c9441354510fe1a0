// All boards shows the columns of every board side by side as one row:
// columns of the same kind and name are one, and a board's first column of a
// kind that only it has joins the column most boards start that kind with.
import { columnFor, type Column, type ColumnKind } from "../../tasks";

export interface MergedColumn {
  key: string;
  name: string;
  kind: ColumnKind;
  /** The board columns shown in it. */
  members: Column[];
  /** Names of folded-in columns. */
  aliases: string[];
}

export interface BoardColumnsEntry {
  boardId: string;
  columns: readonly Column[];
}

const KIND_RANK: Record<ColumnKind, number> = { todo: 0, doing: 1, done: 2 };

export const mergeKey = (column: Pick<Column, "kind" | "name">) => `${column.kind}|${column.name.trim().toLocaleLowerCase()}`;

export function mergeColumns(boards: readonly BoardColumnsEntry[]): MergedColumn[] {
  const merged = new Map<string, MergedColumn & { rank: number; seen: number }>();
  let seen = 0;
  for (const board of boards) {
    const ranks = new Map<ColumnKind, number>();
    for (const column of board.columns) {
      const rank = ranks.get(column.kind) ?? 0;
      ranks.set(column.kind, rank + 1);
      const key = mergeKey(column);
      const known = merged.get(key);
      if (known) {
        known.rank = Math.min(known.rank, rank);
        known.members.push(column);
      } else {
        merged.set(key, { key, name: column.name.trim(), kind: column.kind, members: [column], aliases: [], rank, seen: seen++ });
      }
    }
  }
  for (const kind of ["todo", "doing", "done"] as const) {
    const firsts = boards.map((b) => b.columns.find((c) => c.kind === kind)).filter((c): c is Column => c !== undefined);
    const counts = new Map<string, number>();
    for (const c of firsts) counts.set(mergeKey(c), (counts.get(mergeKey(c)) ?? 0) + 1);
    let common: string | undefined;
    for (const [key, n] of counts) if (common === undefined || n > (counts.get(common) ?? 0)) common = key;
    const target = common === undefined ? undefined : merged.get(common);
    if (!target) continue;
    for (const board of boards) {
      const first = board.columns.find((c) => c.kind === kind);
      if (!first) continue;
      const key = mergeKey(first);
      if (key === common || board.columns.some((c) => mergeKey(c) === common)) continue;
      const own = merged.get(key);
      if (!own || own.members.some((m) => m.boardId !== board.boardId)) continue;
      merged.delete(key);
      target.members.push(...own.members);
      target.aliases.push(own.name);
    }
  }
  return [...merged.values()]
    .sort((a, b) => KIND_RANK[a.kind] - KIND_RANK[b.kind] || a.rank - b.rank || a.seen - b.seen)
    .map(({ key, name, kind, members, aliases }) => ({ key, name, kind, members, aliases }));
}

/** The merged column that shows a board column. */
export function mergedColumnOf(merged: readonly MergedColumn[], column: Column): MergedColumn | undefined {
  return merged.find((m) => m.members.some((c) => c.id === column.id)) ?? merged.find((m) => m.key === mergeKey(column));
}

/**
 * Where a card dropped into a merged column goes on its own board: a member
 * column or one with the same key, else its current column when that has
 * the kind, else the board's column for the kind.
 */
export function dropColumn(target: MergedColumn, columns: readonly Column[], current: Column | undefined): Column | undefined {
  const member = columns.find((c) => target.members.some((m) => m.id === c.id)) ?? columns.find((c) => mergeKey(c) === target.key);
  if (member) return member;
  if (current && current.kind === target.kind) return current;
  return columnFor(columns, target.kind);
}
