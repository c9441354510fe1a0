// The timer's device-local state in memory: the paused timer, the day's
// picks and whether What next is open. Writing the first two writes their
// keys too; components re-render on every change.
import { localDateOf } from "../../../lib/dates/calendar";
import { createStore, useStore } from "../../../lib/store";
import { readDay, readPaused, writeDay, writePaused, type DayPicks, type PausedTimer } from "../model/prefs";

export interface FocusState {
  paused: PausedTimer | null;
  day: DayPicks;
  whatNext: boolean;
}

export const focusStore = createStore<FocusState>({ paused: null, day: { date: "", pick: null, skip: [] }, whatNext: false });

/** Reads the keys of the account now signed in. */
export function loadFocusState(now: number): void {
  focusStore.update((s) => ({ ...s, paused: readPaused(), day: readDay(localDateOf(now)) }));
}

export function setPaused(paused: PausedTimer | null): void {
  writePaused(paused);
  focusStore.update((s) => ({ ...s, paused }));
}

/** The day's picks for today: another day's read as a fresh one. */
export function dayOf(state: FocusState, today: string): DayPicks {
  return state.day.date === today ? state.day : { date: today, pick: null, skip: [] };
}

export function setDay(day: DayPicks): void {
  writeDay(day);
  focusStore.update((s) => ({ ...s, day }));
}

export function openWhatNext(): void {
  focusStore.update((s) => ({ ...s, whatNext: true }));
}

export function closeWhatNext(): void {
  focusStore.update((s) => ({ ...s, whatNext: false }));
}

export function useFocusState(): FocusState {
  return useStore(focusStore);
}
