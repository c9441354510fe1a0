import { describe, expect, it } from "vitest";
import { contrastRatio } from "./colour";
import { colorsFor } from "./paint";
import { APPEARANCE_DEFAULTS } from "./appearance";
import { PROJECT_COLOURS } from "./palettes";
import { nextProjectColour, projectColourOf, seriesStyles, similarityNote, tintFor } from "./projectColours";

const byKey = (key: string) => PROJECT_COLOURS.find((c) => c.key === key)!;

describe("projectColourOf", () => {
  it.each([
    ["#2f9e5b", "teal"],
    ["  #8A6A43 ", "bronze"],
    ["#d1453b", "vermillion"],
    ["#eb8909", "orange"],
    ["#246fe0", "blue"],
    ["#8f4cd6", "purple"],
    ["#d1458f", "rose"],
    ["#6b7280", "slate"],
    ["#27649f", "blue"],
    ["#7cbfb5", "teal"],
    ["#123456", "slate"],
    ["#ff8800", "orange"],
    ["green", "bronze"],
    ["", "bronze"],
    [null, "bronze"],
    [42, "bronze"],
  ])("%j shows as %s", (stored, key) => {
    expect(projectColourOf(stored).key).toBe(key);
  });
});

describe("nextProjectColour", () => {
  it("takes the first colour no live project uses", () => {
    expect(nextProjectColour([]).key).toBe("blue");
    expect(nextProjectColour(["#27649f", "#2f9e5b"]).key).toBe("orange");
  });

  it("cycles by count once all are used", () => {
    const all = PROJECT_COLOURS.map((c) => c.light);
    expect(nextProjectColour(all).key).toBe("blue");
    expect(nextProjectColour([...all, "#cc6a12", "#cc6a12"]).key).toBe("teal");
  });
});

describe("similarityNote", () => {
  it("names projects with the same colour first", () => {
    expect(similarityNote(byKey("blue"), [{ name: "Work", colour: "#246fe0" }], "standard")).toBe(
      "Same colour as Work",
    );
    expect(
      similarityNote(
        byKey("blue"),
        [
          { name: "A", colour: "#27649f" },
          { name: "B", colour: "#27649f" },
          { name: "C", colour: "#27649f" },
          { name: "D", colour: "#27649f" },
        ],
        "red-green",
      ),
    ).toBe("Same colour as A, B and 2 more");
  });

  it("warns about look-alikes except for standard colour vision", () => {
    const others = [
      { name: "Home", colour: byKey("purple").light },
      { name: "Errands", colour: byKey("blue").light },
    ];
    const note = similarityNote(byKey("sky"), others, "red-green");
    expect(note === null || note.startsWith("Looks close to ")).toBe(true);
    expect(similarityNote(byKey("sky"), others, "standard")).toBeNull();
    expect(similarityNote(byKey("orange"), [{ name: "Books", colour: byKey("slate").light }], "red-green")).toBeNull();
  });

  it("joins two names with “and”", () => {
    const note = similarityNote(
      byKey("teal"),
      [
        { name: "A", colour: byKey("teal").light },
        { name: "B", colour: byKey("teal").dark },
      ],
      "blue-yellow",
    );
    expect(note).toBe("Same colour as A and B");
  });
});

describe("seriesStyles", () => {
  const paint = colorsFor(APPEARANCE_DEFAULTS, false);

  it("fills on-colour, a readable edge and the pattern flag", () => {
    const out = seriesStyles(
      [
        { id: "a", colour: "#d1453b" },
        { id: "b", colour: "#2f9e5b" },
        { id: "c", colour: "nope" },
        { id: "d", colour: "#fafafa" },
      ],
      "red-green",
      paint,
    );
    expect(out.get("a")!.patterned).toBe(false);
    // Red and green are hard to tell apart under red-green vision.
    expect(out.get("b")!.patterned).toBe(true);
    expect(out.get("c")!.colour).toBe(paint.cat.blue);
    expect(out.get("d")!.onColour).toBe("#1b1a18");
    expect(contrastRatio(out.get("d")!.edge, paint.panel)).toBeGreaterThanOrEqual(3);
    expect(seriesStyles([{ id: "a", colour: "#d1453b" }, { id: "b", colour: "#2f9e5b" }], "standard", paint).get("b")!.patterned).toBe(false);
  });
});

describe("tintFor", () => {
  it.each([false, true])("gives readable text on the tint (dark %s)", (dark) => {
    const paint = colorsFor(APPEARANCE_DEFAULTS, dark);
    for (const c of Object.values(paint.cat)) {
      const { background, text } = tintFor(c, paint);
      expect(contrastRatio(text, background)).toBeGreaterThanOrEqual(4.5);
    }
    expect(tintFor(paint.cat.blue, paint).text).toBe(paint.ink);
  });
});
