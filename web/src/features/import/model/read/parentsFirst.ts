// Tasks in an order where every parent comes before its children; a parent
// that is missing is dropped, and so is the parent of the task a cycle
// comes back to.

export interface Parented {
  key: string;
  parentKey: string | null;
}

export function orderTasksParentsFirst<T extends Parented>(tasks: readonly T[]): T[] {
  const byKey = new Map<string, T>();
  for (const t of tasks) if (!byKey.has(t.key)) byKey.set(t.key, t);
  const orphan = (key: string): void => {
    const t = byKey.get(key);
    if (t && t.parentKey !== null) byKey.set(key, { ...t, parentKey: null });
  };
  for (const start of tasks) {
    const seen = new Set([start.key]);
    let current = byKey.get(start.key)!;
    while (current.parentKey !== null) {
      const parent = byKey.get(current.parentKey);
      if (!parent) {
        orphan(current.key);
        break;
      }
      if (seen.has(parent.key)) {
        orphan(parent.key);
        break;
      }
      seen.add(parent.key);
      current = parent;
    }
  }
  const placed = new Set<string>();
  const out: T[] = [];
  const place = (key: string): void => {
    if (placed.has(key)) return;
    placed.add(key);
    const task = byKey.get(key)!;
    if (task.parentKey !== null) place(task.parentKey);
    out.push(task);
  };
  for (const t of tasks) place(t.key);
  return out;
}
