// One dispatcher on the window turns key presses into the handlers that
// components register by shortcut id. It listens twice: in the capture phase
// for modifier chords (so Mod+K works even where a field or dialog stops the
// event), and in the bubble phase for everything else (so a control that
// handles a key itself and cancels it keeps it).
import { isModifierChord, type Binding } from "./chord";
import { chordMatches, isLoneModifier, isNonAsciiChar, pressOf } from "./keyName";
import { topModal } from "./modal";
import { isApple } from "./platform";
import { Sequencer, type Candidate } from "./sequencer";
import { scopeInfo, shortcut, type Shortcut, type ShortcutId } from "./table";
import { controlOwnsKey, isTypingTarget } from "./typing";

/** Returning exactly false declines: the dispatcher tries the next candidate. */
export type ShortcutHandler = (event: KeyboardEvent) => unknown;

export interface ElementRef {
  readonly current: Element | null;
}

export interface Registration {
  readonly id: ShortcutId;
  readonly handler: ShortcutHandler;
  /** Lets the shortcut fire inside this element while it lies within the topmost dialog. */
  readonly within?: ElementRef;
}

interface Entry {
  readonly def: Shortcut;
  readonly registration: Registration;
}

type Phase = "capture" | "bubble";

const entries: Entry[] = [];
const sequencers: Record<Phase, Sequencer> = { capture: new Sequencer(), bubble: new Sequencer() };
let listening: Window | null = null;

const onCapture = (e: KeyboardEvent) => dispatchKey(e, "capture");
const onBubble = (e: KeyboardEvent) => dispatchKey(e, "bubble");

function listen(): void {
  if (listening || typeof window === "undefined") return;
  listening = window;
  window.addEventListener("keydown", onCapture, true);
  window.addEventListener("keydown", onBubble);
}

function unlisten(): void {
  if (!listening) return;
  listening.removeEventListener("keydown", onCapture, true);
  listening.removeEventListener("keydown", onBubble);
  listening = null;
  sequencers.capture.reset();
  sequencers.bubble.reset();
}

/** Adds a registration (the latest is tried first among equal scopes); returns its removal. */
export function registerShortcut(registration: Registration): () => void {
  const entry: Entry = { def: shortcut(registration.id), registration };
  entries.push(entry);
  inOrder = null;
  listen();
  return () => {
    const at = entries.indexOf(entry);
    if (at >= 0) {
      entries.splice(at, 1);
      inOrder = null;
    }
    if (entries.length === 0) unlisten();
  };
}

function phaseOf(binding: Binding): Phase {
  return isModifierChord(binding) ? "capture" : "bubble";
}

function ignored(e: KeyboardEvent, apple: boolean): boolean {
  if (e.isComposing) return true;
  const key = e.key ?? "";
  if (key === "Process" || key === "Unidentified" || key === "" || isLoneModifier(key)) return true;
  if (key === "Dead" && !e.altKey) return true;
  if (!apple && e.getModifierState?.("AltGraph") && isNonAsciiChar(key)) return true;
  return false;
}

// The order changes only with the registrations, and a long list registers
// many: sorting them again on every key press held up each key's frame.
let inOrder: readonly Entry[] | null = null;

/** Registrations in the order they are tried: higher scope rank first, then the latest first. */
function ordered(): readonly Entry[] {
  if (inOrder) return inOrder;
  const live = entries.filter((e) => !e.def.local);
  inOrder = live
    .map((entry, at) => ({ entry, at, rank: scopeInfo(entry.def.scope).rank }))
    .sort((a, b) => b.rank - a.rank || b.at - a.at)
    .map((x) => x.entry);
  return inOrder;
}

/** Runs one key event through one phase. Exported for tests; the window listeners call it. */
export function dispatchKey(e: KeyboardEvent, phase: Phase): void {
  const apple = isApple();
  if (ignored(e, apple)) return;
  const sequencer = sequencers[phase];
  if (phase === "bubble" && e.defaultPrevented) {
    sequencer.reset();
    return;
  }

  const target = e.target;
  const typing = isTypingTarget(target);
  const doc = (target as Node | null)?.ownerDocument ?? (typeof document !== "undefined" ? document : null);
  let modal: Element | null | undefined;
  const modalNow = () => (modal === undefined ? (modal = doc ? topModal(doc) : null) : modal);

  const press = pressOf(e, apple);
  const owned = controlOwnsKey(target, press.key, press.ctrl || press.meta);

  const candidates: Candidate<Entry>[] = [];
  for (const entry of ordered()) {
    const { def, registration } = entry;
    if (typing && !def.inInputs) continue;
    let bindings = def.bindings.filter(
      (b) => phaseOf(b) === phase && (b.length > 1 || chordMatches(b[0]!, press, apple)),
    );
    if (bindings.length === 0) continue;
    const open = modalNow();
    if (open && !def.overDialogs) {
      const within = registration.within?.current;
      if (!within || !open.contains(within)) continue;
    }
    if (owned) bindings = bindings.filter((b) => b.length > 1);
    for (const binding of bindings) candidates.push({ binding, value: entry });
  }

  const winners = sequencer.feed(press, candidates, apple);
  const tried = new Set<Entry>();
  for (const entry of winners) {
    if (tried.has(entry)) continue;
    tried.add(entry);
    let result: unknown;
    try {
      result = entry.registration.handler(e);
    } catch (error) {
      // A failing handler still used the key; it must not reach a second handler or the page.
      console.error(`Hollyvane: shortcut ${entry.def.id} failed`, error);
      result = true;
    }
    if (result === false) continue;
    e.preventDefault();
    if (phase === "capture") e.stopPropagation();
    return;
  }
}

/** Whether an event presses one of the shortcut's single-chord keys (for shortcuts that components handle themselves). */
export function matchesShortcut(id: ShortcutId, e: KeyboardEvent | { key: string; code: string; metaKey: boolean; ctrlKey: boolean; altKey: boolean; shiftKey: boolean }): boolean {
  const apple = isApple();
  const press = pressOf(e, apple);
  return shortcut(id).bindings.some((b) => b.length === 1 && chordMatches(b[0]!, press, apple));
}

/** Test support: forget every registration and pending prefix. */
export function resetShortcutsForTests(): void {
  entries.length = 0;
  inOrder = null;
  unlisten();
}
