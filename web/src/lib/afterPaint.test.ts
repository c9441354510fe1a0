import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { afterNextPaint, createPaintGate, FRAME_WAIT_MS } from "./afterPaint";

describe("jobs deferred until the first paint", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("start only after the paint, each in its own task, in order", async () => {
    const gate = createPaintGate();
    const started: string[] = [];
    gate.afterPaint(() => void started.push("sync"));
    gate.afterPaint(() => void started.push("trash"));
    await vi.advanceTimersByTimeAsync(5000);
    expect(started).toEqual([]);

    gate.painted();
    expect(started).toEqual([]);
    await vi.advanceTimersToNextTimerAsync();
    expect(started).toEqual(["sync"]);
    await vi.advanceTimersToNextTimerAsync();
    expect(started).toEqual(["sync", "trash"]);
  });

  it("a job queued after the paint starts at once", () => {
    const gate = createPaintGate();
    gate.painted();
    const start = vi.fn();
    gate.afterPaint(start);
    expect(start).toHaveBeenCalledOnce();
  });

  it("a stop before the start cancels it; a stop after it stops the job", async () => {
    const gate = createPaintGate();
    const cancelled = vi.fn();
    const stopSecond = vi.fn();
    const stopFirst = gate.afterPaint(cancelled);
    const stop = gate.afterPaint(() => stopSecond);
    stopFirst();
    gate.painted();
    await vi.runAllTimersAsync();
    expect(cancelled).not.toHaveBeenCalled();
    expect(stopSecond).not.toHaveBeenCalled();
    stop();
    stop();
    expect(stopSecond).toHaveBeenCalledOnce();
  });

  it("a failing job does not keep the others from starting", async () => {
    const gate = createPaintGate();
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const later = vi.fn();
    gate.afterPaint(() => {
      throw new Error("broken");
    });
    gate.afterPaint(later);
    gate.painted();
    gate.painted();
    await vi.runAllTimersAsync();
    expect(later).toHaveBeenCalledOnce();
    expect(error).toHaveBeenCalledOnce();
    error.mockRestore();
  });
});

describe("work after the next paint", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.useRealTimers();
  });

  it("runs once in a task after the frame, or after the longest wait when no frame comes, and not after its cancel", async () => {
    const frames: FrameRequestCallback[] = [];
    vi.stubGlobal("requestAnimationFrame", (f: FrameRequestCallback) => frames.push(f));
    vi.stubGlobal("cancelAnimationFrame", () => undefined);
    const ran: string[] = [];
    afterNextPaint(() => ran.push("framed"));
    expect(ran).toEqual([]);
    frames.shift()!(0);
    expect(ran).toEqual([]);
    await vi.advanceTimersByTimeAsync(0);
    expect(ran).toEqual(["framed"]);

    // A hidden page paints no frame.
    afterNextPaint(() => ran.push("hidden"));
    await vi.advanceTimersByTimeAsync(FRAME_WAIT_MS - 1);
    expect(ran).toEqual(["framed"]);
    await vi.advanceTimersByTimeAsync(1);
    frames.shift()!(0);
    await vi.advanceTimersByTimeAsync(FRAME_WAIT_MS);
    expect(ran).toEqual(["framed", "hidden"]);

    const cancel = afterNextPaint(() => ran.push("cancelled"));
    cancel();
    frames.shift()?.(0);
    await vi.advanceTimersByTimeAsync(FRAME_WAIT_MS);
    expect(ran).toEqual(["framed", "hidden"]);
  });
});
