// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EngineContext } from "../../../bindings/engineContext";
import type { RecordEngine } from "../../../core/data";
import { openTestEngine } from "../../../features/tasks/testing/engine";
import { BannerStack } from "./BannerStack";
import { DISMISS_KEYS } from "./banners";
import { changeSyncState, type SyncStatus } from "../../../core/sync/state";
import { liveSync, type SocketLike } from "../../../core/sync/live";
import { SyncStatus as SyncStatusButton } from "./SyncStatus";

let engine: RecordEngine;

beforeEach(async () => {
  sessionStorage.clear();
  engine = await openTestEngine();
  vi.useFakeTimers();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function show() {
  render(
    <EngineContext.Provider value={engine}>
      <BannerStack />
    </EngineContext.Provider>,
  );
}

function setStatus(status: SyncStatus) {
  act(() => {
    changeSyncState(engine, { status });
    engine.notify(false);
    vi.advanceTimersByTime(300);
  });
}

const banners = () => [...document.querySelectorAll("[data-banner]")].map((b) => b.getAttribute("data-banner"));

describe("the banner stack", () => {
  it("says it is offline only after 30 seconds in a row, and a sync attempt does not restart the clock", () => {
    show();
    setStatus("offline");
    act(() => void vi.advanceTimersByTime(20_000));
    setStatus("syncing");
    act(() => void vi.advanceTimersByTime(9_000));
    expect(banners()).toEqual([]);
    setStatus("offline");
    act(() => void vi.advanceTimersByTime(1_000));
    expect(banners()).toEqual(["offline"]);
    setStatus("idle");
    expect(banners()).toEqual([]);
    setStatus("offline");
    act(() => void vi.advanceTimersByTime(29_000));
    expect(banners()).toEqual([]);
  });

  it("never shows the offline banner over the quarantine banner", () => {
    show();
    setStatus("offline");
    act(() => void vi.advanceTimersByTime(31_000));
    act(() => {
      changeSyncState(engine, { quarantine: new Error("another account") });
    });
    setStatus("quarantined");
    expect(banners()).toEqual(["quarantine"]);
    expect(screen.getByRole("button", { name: "Reload" })).toBeTruthy();
  });

  it("keeps a dismissal for the browser session", () => {
    show();
    setStatus("offline");
    act(() => void vi.advanceTimersByTime(31_000));
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(banners()).toEqual([]);
    expect(sessionStorage.getItem(DISMISS_KEYS.offline)).toBe("1");
    cleanup();
    show();
    setStatus("offline");
    act(() => void vi.advanceTimersByTime(31_000));
    expect(banners()).toEqual([]);
    setStatus("error");
    expect(banners()).toEqual(["sync-error"]);
  });

  it("asks the engine to sync again from the error banner", () => {
    const sync = vi.spyOn(engine, "requestSync");
    show();
    setStatus("error");
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(sync).toHaveBeenCalledTimes(1);
  });
});

describe("going offline", () => {
  it("says Offline and starts the 30 s clock the moment the browser reports the network gone", () => {
    // No run in this test: the status may change only through the event.
    vi.spyOn(engine, "requestSync").mockImplementation(() => undefined);
    const socket: SocketLike = { onopen: null, onclose: null, onerror: null, onmessage: null, send: () => undefined, close: () => undefined };
    const stop = liveSync(engine, { base: "/api" }, null, null, { openSocket: () => socket, window, document: null });
    const online = vi.spyOn(navigator, "onLine", "get");
    try {
      render(
        <EngineContext.Provider value={engine}>
          <SyncStatusButton />
          <BannerStack />
        </EngineContext.Provider>,
      );
      const status = () => document.querySelector(".sync-status__text")?.textContent;
      expect(status()).toBe("Synced");
      online.mockReturnValue(false);
      act(() => void window.dispatchEvent(new Event("offline")));
      expect(status()).toBe("Offline");
      act(() => void vi.advanceTimersByTime(29_999));
      expect(banners()).toEqual([]);
      act(() => void vi.advanceTimersByTime(1));
      expect(banners()).toEqual(["offline"]);
    } finally {
      stop();
      online.mockRestore();
      vi.restoreAllMocks();
    }
  });
});
