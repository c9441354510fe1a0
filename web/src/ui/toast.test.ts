import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

async function load() {
  vi.resetModules();
  return import("./toast");
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("toast", () => {
  it("numbers toasts from 1 and lists them newest last", async () => {
    const { toast, toastsShown } = await load();
    expect(toast("One")).toBe(1);
    expect(toast({ title: "Two", description: "More" })).toBe(2);
    expect(toastsShown().map((t) => [t.id, t.title, t.tone])).toEqual([
      [1, "One", "neutral"],
      [2, "Two", "neutral"],
    ]);
  });

  it.each([
    ["a plain toast", { title: "Saved" }, 4500],
    ["a danger toast", { title: "Failed", tone: "danger" as const }, 7000],
    ["a toast with an action", { title: "Done", action: { label: "Undo", run: () => undefined } }, 10000],
    ["a given duration", { title: "Quick", duration: 1200 }, 1200],
  ])("expires %s after %d ms", async (_name, options, ms) => {
    const { toast, isToastShown } = await load();
    const id = toast(options);
    vi.advanceTimersByTime(ms - 1);
    expect(isToastShown(id)).toBe(true);
    vi.advanceTimersByTime(1);
    expect(isToastShown(id)).toBe(false);
  });

  it("never expires with duration 0", async () => {
    const { toast, isToastShown } = await load();
    const id = toast({ title: "Sticky", duration: 0 });
    vi.advanceTimersByTime(3_600_000);
    expect(isToastShown(id)).toBe(true);
  });

  it("keeps only the three newest", async () => {
    const { toast, toastsShown, isToastShown } = await load();
    const first = toast("1");
    toast("2");
    toast("3");
    toast("4");
    expect(toastsShown().map((t) => t.title)).toEqual(["2", "3", "4"]);
    expect(isToastShown(first)).toBe(false);
  });

  it("gives a toast hovered at second 9 the one second it had left once the pointer leaves", async () => {
    const { toast, isToastShown, pauseToast } = await load();
    const id = toast({ title: "Task completed", action: { label: "Undo", run: () => undefined } });
    vi.advanceTimersByTime(9000);
    pauseToast(id, "hover", true);
    vi.advanceTimersByTime(30_000);
    expect(isToastShown(id)).toBe(true);
    pauseToast(id, "hover", false);
    vi.advanceTimersByTime(999);
    expect(isToastShown(id)).toBe(true);
    vi.advanceTimersByTime(1);
    expect(isToastShown(id)).toBe(false);
  });

  it("stays while either hover or focus holds it", async () => {
    const { toast, isToastShown, pauseToast } = await load();
    const id = toast("Held");
    pauseToast(id, "hover", true);
    pauseToast(id, "focus", true);
    pauseToast(id, "hover", false);
    vi.advanceTimersByTime(10_000);
    expect(isToastShown(id)).toBe(true);
    pauseToast(id, "focus", false);
    vi.advanceTimersByTime(4500);
    expect(isToastShown(id)).toBe(false);
  });

  it("pauses while the page is hidden", async () => {
    const { toast, isToastShown } = await load();
    let state: DocumentVisibilityState = "visible";
    const doc = { visibilityState: "visible", listeners: [] as (() => void)[] };
    vi.stubGlobal("document", {
      get visibilityState() {
        return state;
      },
      addEventListener: (_: string, l: () => void) => doc.listeners.push(l),
    });
    const id = toast("Background");
    vi.advanceTimersByTime(2000);
    state = "hidden";
    doc.listeners.forEach((l) => l());
    vi.advanceTimersByTime(60_000);
    expect(isToastShown(id)).toBe(true);
    state = "visible";
    doc.listeners.forEach((l) => l());
    vi.advanceTimersByTime(2499);
    expect(isToastShown(id)).toBe(true);
    vi.advanceTimersByTime(1);
    expect(isToastShown(id)).toBe(false);
    vi.unstubAllGlobals();
  });

  it("dismisses by id and replaces a shown toast in place", async () => {
    const { toast, dismissToast, isToastShown, toastsShown } = await load();
    const a = toast("First");
    const b = toast("Second");
    dismissToast(a);
    dismissToast(999);
    expect(isToastShown(a)).toBe(false);
    vi.advanceTimersByTime(4000);
    expect(toast({ id: b, title: "Second, twice" })).toBe(b);
    expect(toastsShown().map((t) => t.title)).toEqual(["Second, twice"]);
    vi.advanceTimersByTime(4000);
    expect(isToastShown(b)).toBe(true);
  });
});
