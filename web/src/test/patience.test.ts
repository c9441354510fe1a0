import { describe, expect, it } from "vitest";
import { patienceFor } from "./patience";

describe("test limits on small and busy machines", () => {
  it.each([
    // cores, load, patience
    [8, 0, 1],
    [16, 4, 1],
    [4, 1, 2],
    [2, 0, 3],
    [1, 0.5, 3],
    [8, 20, 2.5],
    [8, 86, 6],
    [2, 30, 6],
  ])("%i cores at load %d: limits × %d", (cores, load, expected) => {
    expect(patienceFor(cores, load)).toBe(expected);
  });
});
