// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { FeedDeps } from "../model/googleEvents";
import { ControlledApi, googleEvent, memoryStorage } from "../testing/fakes";
import { useGoogleEvents } from "./useCalendars";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function deps(api: ControlledApi): FeedDeps {
  return { api, storage: memoryStorage(), env: { window: new EventTarget(), document: null }, now: () => Date.now(), onNews: () => () => undefined };
}

describe("useGoogleEvents", () => {
  it("follows the range: a reply for the range left behind changes nothing", async () => {
    const api = new ControlledApi();
    const given = deps(api);
    const { result, rerender, unmount } = renderHook(({ from, to }) => useGoogleEvents(from, to, given), {
      initialProps: { from: "2025-03-10", to: "2025-03-16" },
    });
    expect(result.current.state).toBe("loading");
    rerender({ from: "2025-03-17", to: "2025-03-23" });
    expect(api.calls.map((c) => c.args)).toEqual([
      ["2025-03-10", "2025-03-16"],
      ["2025-03-17", "2025-03-23"],
    ]);
    await act(async () => {
      api.answer({ events: [googleEvent({ summary: "old week" })], synced_at: 1 });
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(result.current.events).toEqual([]);
    await act(async () => {
      api.answer({ events: [googleEvent({ summary: "this week" })], synced_at: 1 });
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(result.current).toMatchObject({ state: "ok", events: [{ summary: "this week" }] });
    unmount();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(200_000);
    });
    expect(api.pending).toBe(0);
  });
});
