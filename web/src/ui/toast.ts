// Toasts: short notices at the bottom of the screen, some with one action
// ("Undo"). Timers pause while a toast is hovered or focused and while the
// page is hidden, and resume with the time that was left.
import { createStore } from "../lib/store";

export type ToastTone = "neutral" | "success" | "danger";

export interface ToastAction {
  label: string;
  run: () => void;
}

export interface ToastOptions {
  /** Replaces the toast with this id while it is still shown. */
  id?: number;
  title: string;
  description?: string;
  tone?: ToastTone;
  action?: ToastAction;
  /** Milliseconds; 0 never expires. */
  duration?: number;
}

export interface Toast {
  id: number;
  title: string;
  description?: string;
  tone: ToastTone;
  action?: ToastAction;
  duration: number;
}

type PauseReason = "hover" | "focus" | "hidden";

interface Entry {
  toast: Toast;
  remaining: number;
  startedAt: number;
  timer: ReturnType<typeof setTimeout> | null;
  paused: Set<PauseReason>;
}

const MAX_SHOWN = 3;

let counter = 0;
let entries: Entry[] = [];
const shown = createStore<readonly Toast[]>([]);
let watchingVisibility = false;

function publish(): void {
  shown.set(entries.map((e) => e.toast));
}

function defaultDuration(o: ToastOptions): number {
  if (o.action) return 10000;
  if (o.tone === "danger") return 7000;
  return 4500;
}

function stopTimer(e: Entry): void {
  if (e.timer) {
    clearTimeout(e.timer);
    e.timer = null;
    e.remaining = Math.max(0, e.remaining - (Date.now() - e.startedAt));
  }
}

function startTimer(e: Entry): void {
  if (e.timer || e.toast.duration === 0 || e.paused.size > 0) return;
  e.startedAt = Date.now();
  e.timer = setTimeout(() => dismissToast(e.toast.id), e.remaining);
}

function documentHidden(): boolean {
  return typeof document !== "undefined" && document.visibilityState === "hidden";
}

function watchVisibility(): void {
  if (watchingVisibility || typeof document === "undefined") return;
  watchingVisibility = true;
  document.addEventListener("visibilitychange", () => {
    for (const e of entries) setPaused(e, "hidden", documentHidden());
  });
}

function setPaused(e: Entry, reason: PauseReason, on: boolean): void {
  if (on) {
    e.paused.add(reason);
    stopTimer(e);
  } else {
    e.paused.delete(reason);
    startTimer(e);
  }
}

/** Shows a toast; returns its id. */
export function toast(options: ToastOptions | string): number {
  const o: ToastOptions = typeof options === "string" ? { title: options } : options;
  watchVisibility();
  const duration = o.duration ?? defaultDuration(o);
  const existing = o.id !== undefined ? entries.find((e) => e.toast.id === o.id) : undefined;
  const id = existing ? existing.toast.id : ++counter;
  const t: Toast = { id, title: o.title, tone: o.tone ?? "neutral", duration };
  if (o.description !== undefined) t.description = o.description;
  if (o.action) t.action = o.action;
  if (existing) {
    stopTimer(existing);
    existing.toast = t;
    existing.remaining = duration;
    startTimer(existing);
    publish();
    return id;
  }
  const entry: Entry = { toast: t, remaining: duration, startedAt: Date.now(), timer: null, paused: new Set() };
  if (documentHidden()) entry.paused.add("hidden");
  entries.push(entry);
  while (entries.length > MAX_SHOWN) {
    const dropped = entries.shift()!;
    stopTimer(dropped);
  }
  startTimer(entry);
  publish();
  return id;
}

export function dismissToast(id: number): void {
  const e = entries.find((x) => x.toast.id === id);
  if (!e) return;
  stopTimer(e);
  entries = entries.filter((x) => x !== e);
  publish();
}

export function isToastShown(id: number): boolean {
  return entries.some((e) => e.toast.id === id);
}

/** Hover and focus pauses, reported by the toaster. */
export function pauseToast(id: number, reason: "hover" | "focus", on: boolean): void {
  const e = entries.find((x) => x.toast.id === id);
  if (e) setPaused(e, reason, on);
}

export function toastsShown(): readonly Toast[] {
  return shown.get();
}

export function subscribeToasts(listener: () => void): () => void {
  return shown.subscribe(listener);
}
