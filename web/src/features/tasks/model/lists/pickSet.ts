// The picked tasks, changed together: one set per page load, shared by lists
// and boards. Ids in the order picked, and the anchor a range starts from.
import { createStore, type Store } from "../../../../lib/store";

export interface PickState {
  readonly ids: readonly string[];
  readonly anchor: string | null;
}

const EMPTY: PickState = { ids: [], anchor: null };

export interface PickSet {
  readonly store: Store<PickState>;
  get(): PickState;
  count(): number;
  has(id: string): boolean;
  /** Adds or removes one id; it becomes the anchor. */
  toggle(id: string): void;
  /** Adds ids; the anchor becomes `anchor` only when there is none yet. */
  add(ids: readonly string[], anchor: string): void;
  /** Adds every id of `order` from the anchor (or `fallback`) to `to`. */
  range(order: readonly string[], to: string, fallback: string | null): void;
  clear(): void;
  /** Drops the ids that fail the test (tasks no longer live). */
  prune(keep: (id: string) => boolean): void;
}

export function createPickSet(): PickSet {
  const store = createStore<PickState>(EMPTY);
  const get = () => store.get();
  const add = (ids: readonly string[], anchor: string) => {
    const state = get();
    const fresh = ids.filter((id, i) => !state.ids.includes(id) && ids.indexOf(id) === i);
    if (fresh.length === 0 && state.anchor !== null) return;
    store.set({ ids: [...state.ids, ...fresh], anchor: state.anchor ?? anchor });
  };
  return {
    store,
    get,
    count: () => get().ids.length,
    has: (id) => get().ids.includes(id),
    toggle(id) {
      const { ids } = get();
      store.set({ ids: ids.includes(id) ? ids.filter((x) => x !== id) : [...ids, id], anchor: id });
    },
    add,
    range(order, to, fallback) {
      const from = get().anchor ?? fallback;
      const a = from === null ? -1 : order.indexOf(from);
      const b = order.indexOf(to);
      if (b < 0) return;
      if (a < 0) {
        this.toggle(to);
        return;
      }
      const [lo, hi] = a <= b ? [a, b] : [b, a];
      add(order.slice(lo, hi + 1), from as string);
    },
    clear() {
      if (get() !== EMPTY) store.set(EMPTY);
    },
    prune(keep) {
      const state = get();
      const ids = state.ids.filter(keep);
      if (ids.length === state.ids.length) return;
      store.set(ids.length === 0 ? EMPTY : { ids, anchor: state.anchor !== null && keep(state.anchor) ? state.anchor : null });
    },
  };
}

/** The page's pick set. */
export const picks: PickSet = createPickSet();
