import { describe, expect, it } from "vitest";
import { canCapture, collectFacts, nothingSentText, removeFactLabel, sizeKb } from "./draft";
import { fitImage, fittingLadder, MAX_BYTES, NOT_AN_IMAGE, TOO_BIG, UNREADABLE, type FitTry, type ImageTools } from "./fitImage";

function tools(width: number, height: number, sizeOf: (t: FitTry) => number, tried: FitTry[] = []): ImageTools<null> {
  return {
    decode: () => Promise.resolve({ image: null, width, height }),
    encode: (_image, attempt) => {
      tried.push(attempt);
      return Promise.resolve(new Blob([new Uint8Array(sizeOf(attempt))], { type: attempt.type }));
    },
  };
}

describe("fitting a screenshot", () => {
  it("scales 5000 × 3000 to 2560 × 1536 and tries JPEG 0.85 after a PNG over 2 MiB", async () => {
    const tried: FitTry[] = [];
    const out = await fitImage(new Blob([], { type: "image/png" }), tools(5000, 3000, (t) => (t.type === "image/png" ? MAX_BYTES + 1 : 1000), tried));
    expect(tried).toEqual([
      { type: "image/png", width: 2560, height: 1536 },
      { type: "image/jpeg", width: 2560, height: 1536, quality: 0.85 },
    ]);
    expect(out.type).toBe("image/jpeg");
  });

  it("sends a fitting WebP as PNG, the first try", async () => {
    const out = await fitImage(new Blob([], { type: "image/webp" }), tools(800, 600, () => 5000));
    expect(out.type).toBe("image/png");
  });

  it("goes down the whole ladder, then gives up", async () => {
    const tried: FitTry[] = [];
    await expect(fitImage(new Blob([], { type: "image/gif" }), tools(1000, 10, () => MAX_BYTES + 1, tried))).rejects.toThrow(TOO_BIG);
    expect(tried.map((t) => [t.type, t.width, t.quality])).toEqual([
      ["image/png", 1000, undefined],
      ["image/jpeg", 1000, 0.85],
      ["image/jpeg", 1000, 0.7],
      ["image/jpeg", 750, 0.85],
      ["image/jpeg", 750, 0.7],
      ["image/jpeg", 500, 0.85],
      ["image/jpeg", 500, 0.7],
      ["image/jpeg", 350, 0.85],
      ["image/jpeg", 350, 0.7],
    ]);
  });

  it("never draws below 1 × 1", () => {
    expect(fittingLadder(1, 1).at(-1)).toMatchObject({ width: 1, height: 1 });
    expect(fittingLadder(0, 0)[0]).toMatchObject({ width: 1, height: 1 });
  });

  it("refuses other types and unreadable images", async () => {
    await expect(fitImage(new Blob([], { type: "image/svg+xml" }), tools(1, 1, () => 1))).rejects.toThrow(NOT_AN_IMAGE);
    const broken: ImageTools<null> = { decode: () => Promise.reject(new Error("x")), encode: () => Promise.reject(new Error("x")) };
    await expect(fitImage(new Blob([], { type: "image/png" }), broken)).rejects.toThrow(UNREADABLE);
  });
});

describe("the facts sent with a message", () => {
  it("lists them in order, the theme only when set", () => {
    const base = { version: "0.6.0", platform: "web · Chrome · Linux", route: "/tasks", width: 1280, height: 800 };
    expect(collectFacts({ ...base, palette: "Forest", mode: "dark" })).toEqual({
      version: "Hollyvane 0.6.0",
      platform: "web · Chrome · Linux",
      route: "/tasks",
      theme: "Forest · dark",
      viewport: "1280 × 800",
    });
    expect(Object.keys(collectFacts({ ...base, palette: null, mode: null }))).toEqual(["version", "platform", "route", "viewport"]);
  });

  it("words the chips and the empty list", () => {
    expect(removeFactLabel("viewport", "1280 × 800")).toBe("Leave out window: 1280 × 800");
    expect(nothingSentText(false)).toBe("Nothing: just your words.");
    expect(nothingSentText(true)).toBe("Nothing: just your words and the screenshot.");
    expect([sizeKb(10), sizeKb(1536), sizeKb(2_097_152)]).toEqual(["1 KB", "2 KB", "2048 KB"]);
  });

  it.each([
    [{ desktop: false, phone: false, hasDisplayMedia: true, userAgent: "X11; Linux" }, true],
    [{ desktop: true, phone: false, hasDisplayMedia: true, userAgent: "X11; Linux" }, false],
    [{ desktop: false, phone: true, hasDisplayMedia: true, userAgent: "X11; Linux" }, false],
    [{ desktop: false, phone: false, hasDisplayMedia: false, userAgent: "X11; Linux" }, false],
    [{ desktop: false, phone: false, hasDisplayMedia: true, userAgent: "Linux; Android 14" }, false],
  ])("offers capture %#", (facts, expected) => {
    expect(canCapture(facts)).toBe(expected);
  });
});
