// Multi-key sequences such as "g h": a press that begins a longer binding is
// held as a prefix for a short while, waiting for the rest.
import type { Binding } from "./chord";
import { chordMatches, isLoneModifier, type Press } from "./keyName";

export const SEQUENCE_TIMEOUT = 1500;

export interface Candidate<T> {
  readonly binding: Binding;
  readonly value: T;
}

export class Sequencer {
  private prefix: Press[] = [];
  private stamp = 0;

  constructor(
    private readonly timeout = SEQUENCE_TIMEOUT,
    private readonly now: () => number = () => Date.now(),
  ) {}

  /** Whether a prefix is waiting for its next chord. */
  get pending(): boolean {
    return this.prefix.length > 0;
  }

  reset(): void {
    this.prefix = [];
  }

  /** Feeds one press; returns the values of the bindings it completes, in candidate order. */
  feed<T>(press: Press, candidates: readonly Candidate<T>[], apple: boolean): T[] {
    if (isLoneModifier(press.key)) return [];
    const now = this.now();
    if (this.prefix.length > 0 && now - this.stamp > this.timeout) this.prefix = [];

    const attempt = [...this.prefix, press];
    const startsWith = (binding: Binding) => attempt.every((p, i) => chordMatches(binding[i]!, p, apple));

    const winners = candidates.filter((c) => c.binding.length === attempt.length && startsWith(c.binding));
    if (winners.length > 0) {
      this.prefix = [];
      return winners.map((c) => c.value);
    }
    if (candidates.some((c) => c.binding.length > attempt.length && startsWith(c.binding))) {
      this.prefix = attempt;
      this.stamp = now;
      return [];
    }
    if (this.prefix.length > 0) {
      this.prefix = [];
      return this.feed(press, candidates, apple);
    }
    return [];
  }
}
