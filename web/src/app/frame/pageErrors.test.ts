import { afterEach, describe, expect, it, vi } from "vitest";
import { isChunkLoadError, overlayFailureToast, reportOverlayFailure, reportPageFailure, setPageCrashReporter } from "./pageErrors";

describe("telling a failed page load from a page fault", () => {
  it.each([
    ["Failed to fetch dynamically imported module: http://x/assets/Home-abc.js", true],
    ["Importing a module script failed.", true],
    ["error loading dynamically imported module", true],
    ["Loading chunk 7 failed.", true],
    ["LOADING CHUNK 3 FAILED", true],
    ["Unable to preload CSS for /assets/GraphPage-abc.css", true],
    ["Cannot read properties of undefined (reading 'title')", false],
    ["", false],
  ])("%s", (message, chunk) => {
    expect(isChunkLoadError(new Error(message))).toBe(chunk);
  });

  it("looks at the error's name and at thrown strings too", () => {
    const e = new Error("boom");
    e.name = "ChunkLoadError";
    expect(isChunkLoadError(e)).toBe(true);
    expect(isChunkLoadError("Loading chunk 1 failed")).toBe(true);
    expect(isChunkLoadError({ message: "Loading chunk" })).toBe(false);
  });
});

describe("reporting page failures", () => {
  afterEach(() => {
    setPageCrashReporter(null);
    vi.restoreAllMocks();
  });

  it("reports faults, and failed loads only while online", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const reports: unknown[] = [];
    setPageCrashReporter((error) => reports.push(error));
    const chunk = new Error("Failed to fetch dynamically imported module: x");
    const fault = new TypeError("x is undefined");
    expect(reportPageFailure(chunk, "stack", false)).toBe(false);
    expect(reportPageFailure(chunk, "stack", true)).toBe(true);
    expect(reportPageFailure(fault, "stack", false)).toBe(true);
    expect(reports).toEqual([chunk, fault]);
    expect(console.error).toHaveBeenCalledWith("Hollyvane: page failed", chunk, "stack");
  });

  it("never throws when the reporter does", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    setPageCrashReporter(() => {
      throw new Error("outbox full");
    });
    expect(() => reportPageFailure(new Error("x"), undefined, true)).not.toThrow();
  });
});

describe("a failed overlay", () => {
  afterEach(() => {
    setPageCrashReporter(null);
    vi.restoreAllMocks();
  });

  it("is reported like a page, and its toast tells a failed load offline from a fault", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const reports: unknown[] = [];
    setPageCrashReporter((error) => reports.push(error));
    const chunk = new Error("Failed to fetch dynamically imported module: x");
    const fault = new TypeError("x is undefined");
    expect(reportOverlayFailure(chunk, "stack", false)).toBe(false);
    expect(reportOverlayFailure(fault, "stack", false)).toBe(true);
    expect(reports).toEqual([fault]);
    expect(console.error).toHaveBeenCalledWith("Hollyvane: an overlay failed", fault, "stack");
    expect(overlayFailureToast(chunk, false).title).toBe("That didn’t load");
    expect(overlayFailureToast(chunk, true).title).toBe("Something went wrong, so that closed");
    expect(overlayFailureToast(fault, false)).toEqual({ title: "Something went wrong, so that closed", description: "Your data is safe, and the page is as you left it.", tone: "danger" });
  });
});
