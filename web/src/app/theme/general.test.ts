import { describe, expect, it } from "vitest";
import { general, GENERAL_DEFAULTS, readGeneralValues, startPath } from "./general";

describe("the general settings group", () => {
  it("reads a missing record as the defaults", () => {
    expect(general.read(undefined)).toEqual(GENERAL_DEFAULTS);
  });

  it.each([
    ["accent", "green", "accent", "teal"],
    ["accent", "rose", "accent", "plum"],
    ["accent", "red", "accent", "bronze"],
    ["accent", "blue", "accent", "blue"],
    ["font_scale", 1.3, "fontScale", 1],
    ["font_scale", 1.25, "fontScale", 1.25],
    ["font_scale", 0.9, "fontScale", 0.9],
    ["font_scale", 0.85, "fontScale", 1],
    ["font_scale", "1.1", "fontScale", 1],
    ["week_start", 0, "weekStart", 0],
    ["week_start", 6, "weekStart", 6],
    ["week_start", 7, "weekStart", "locale"],
    ["week_start", 2.5, "weekStart", "locale"],
    ["theme", "dark", "theme", "dark"],
    ["theme", "sepia", "theme", "system"],
    ["palette", "midnight", "palette", "midnight"],
    ["palette", "neon", "palette", "calm"],
    ["cvd", "standard", "cvd", "standard"],
    ["cvd", "off", "cvd", "red-green"],
    ["reduce_glare", "yes", "reduceGlare", false],
    ["line_spacing", "relaxed", "lineSpacing", "relaxed"],
    ["start_page", "board:all", "startPage", "board:all"],
    ["start_page", "trash", "startPage", "home"],
    ["date_format", "iso", "dateFormat", "iso"],
    ["time_format", "13h", "timeFormat", "locale"],
  ])("stored %s = %j reads %s as %j", (field, stored, key, value) => {
    expect(general.read({ [field]: stored })[key as keyof typeof GENERAL_DEFAULTS]).toEqual(value);
  });

  it("checks values kept under their own names, as in local storage", () => {
    expect(readGeneralValues({ theme: "dark", accent: "green", fontScale: 9 })).toEqual({
      ...GENERAL_DEFAULTS,
      theme: "dark",
      accent: "teal",
    });
    expect(readGeneralValues("not an object")).toEqual(GENERAL_DEFAULTS);
    expect(readGeneralValues(null)).toEqual(GENERAL_DEFAULTS);
    expect(readGeneralValues([1, 2])).toEqual(GENERAL_DEFAULTS);
  });

  it("writes settings under their stored names", () => {
    expect(general.cells({ reduceGlare: true, fontScale: 1.1 })).toEqual({ reduce_glare: true, font_scale: 1.1 });
  });

  it.each([
    ["home", "/home"],
    ["today", "/today"],
    ["board:all", "/board/all"],
  ])("start page %s opens %s", (page, path) => {
    expect(startPath(page)).toBe(path);
  });
});
