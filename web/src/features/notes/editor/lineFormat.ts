// The formatting commands' line rewrites: heading (none, 1, 2, 3, none),
// task box and bullet, as one replacement of the line's prefix.

export type LineFormat = "heading" | "bullet" | "check";

export interface PrefixChange {
  /** Offsets in the line. */
  from: number;
  to: number;
  insert: string;
}

const HEADING = /^(#{1,6}) /;
const TASK_ITEM = /^(\s*)[-*+] \[[ xX]\] ?/;
const BULLET_ITEM = /^(\s*)[-*+] /;

export function formatLine(text: string, kind: LineFormat): PrefixChange {
  const heading = HEADING.exec(text);
  const task = TASK_ITEM.exec(text);
  const bullet = task ? null : BULLET_ITEM.exec(text);
  if (kind === "heading") {
    if (heading) {
      const level = heading[1]!.length;
      return level >= 3 ? { from: 0, to: heading[0].length, insert: "" } : { from: 0, to: level, insert: "#".repeat(level + 1) };
    }
    const item = task ?? bullet;
    return { from: 0, to: item ? item[0].length : 0, insert: "# " };
  }
  if (kind === "check") {
    if (task) return { from: task[1]!.length, to: task[0].length, insert: "" };
    if (bullet) return { from: bullet[1]!.length, to: bullet[0].length, insert: "- [ ] " };
    return { from: 0, to: heading ? heading[0].length : 0, insert: "- [ ] " };
  }
  if (bullet) return { from: bullet[1]!.length, to: bullet[0].length, insert: "" };
  if (task) return { from: task[1]!.length, to: task[0].length, insert: "- " };
  return { from: 0, to: heading ? heading[0].length : 0, insert: "- " };
}

/** Where a position of the line goes: inside the replaced prefix it goes to the end of the new one. */
export function mapThroughPrefix(pos: number, change: PrefixChange): number {
  if (pos < change.from) return pos;
  if (pos <= change.to) return change.from + change.insert.length;
  return pos + change.insert.length - (change.to - change.from);
}
