// The words of the notice after moving notes and folders in the list.

/** 1st, 2nd, 3rd, 4th, …, 11th, 12th, 13th, 21st, 111th. */
export function englishOrdinal(n: number): string {
  const tens = n % 100;
  if (tens >= 11 && tens <= 13) return `${n}th`;
  const suffix = ({ 1: "st", 2: "nd", 3: "rd" } as Record<number, string>)[n % 10] ?? "th";
  return `${n}${suffix}`;
}

export interface MovedItem {
  type: "note" | "folder";
  /** The note's display title or the folder's name; blank reads "Untitled". */
  name: string;
  /** Whether it left its parent. */
  newParent: boolean;
  /** The parent's name, or null at the top level. */
  parentName: string | null;
  /** 1-based place among its siblings. */
  position: number;
}

export interface MoveNotice {
  title: string;
  description: string;
}

const shown = (name: string) => (name.trim() === "" ? "Untitled" : name);

/** The notice for the items of one (merged) move; `sortSwitched` when the list left a sort for manual order. */
export function moveNotice(items: readonly MovedItem[], sortSwitched: boolean): MoveNotice {
  const names = items.map((i) => shown(i.name)).join(", ");
  if (sortSwitched) return { title: "Now in manual order", description: `${names} moved; the rest stay as they were shown.` };
  if (items.length > 1) {
    const allNotes = items.every((i) => i.type === "note");
    return { title: `${items.length} ${allNotes ? "notes" : "items"} moved`, description: names };
  }
  const item = items[0]!;
  const kind = item.type === "note" ? "Note" : "Folder";
  const parent = item.parentName === null ? "the top level" : shown(item.parentName);
  if (item.newParent) return { title: `${kind} moved to ${parent}`, description: shown(item.name) };
  return { title: `${kind} moved`, description: `${shown(item.name)} · now ${englishOrdinal(item.position)} in ${parent}` };
}
