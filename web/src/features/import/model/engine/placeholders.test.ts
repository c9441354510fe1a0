import { describe, expect, it } from "vitest";
import { embeddedFiles, replacePlaceholders, wikiLink } from "./placeholders";

const r = {
  note: (l: { key: string; heading: string | null; label: string | null }) => wikiLink(`T(${l.key})`, l.heading, l.label),
  file: (name: string, path: string) => `F(${name}|${path})`,
  task: (key: string) => `K(${key})`,
};

describe("placeholders", () => {
  it.each([
    ["[[import-note:a%2Fb.md]]", "[[T(a/b.md)]]"],
    ["[[import-note:a#Head|Label]]", "[[T(a)#Head|Label]]"],
    ["[[import-note:a|Only label]]", "[[T(a)|Only label]]"],
    ["![a \\[b\\] c](import-file:img%2Fx%20y.png)", "F(a [b] c|img/x y.png)"],
    ["{{import-task:k%7C1}} and {{import-task:k2}}", "K(k|1) and K(k2)"],
    ["[[import-note:%E0%A4%A]]", "[[T(%E0%A4%A)]]"],
    ["plain [[wiki]] ![x](y.png) {{task:abc}}", "plain [[wiki]] ![x](y.png) {{task:abc}}"],
    // A "![" of the note's own text just before an embed stays text: a name holds no bare "[".
    ["![x ![a](import-file:a.png)", "![x F(a|a.png)"],
  ])("%s", (input, output) => {
    expect(replacePlaceholders(input, r)).toBe(output);
  });

  it("lists the files a text embeds", () => {
    expect(embeddedFiles("![a](import-file:x%2Fa.png) ![b](import-file:b.pdf) ![c](c.png)")).toEqual(["x/a.png", "b.pdf"]);
  });

  it("reads a long line of \"![\" in a text with an embed in well under a second", () => {
    const text = `${"![".repeat(500_000)}\n![a](import-file:a.png)`;
    // CPU time, not the clock: a busy machine stretches the one, not the other.
    const before = process.cpuUsage();
    expect(replacePlaceholders(text, r).endsWith("\nF(a|a.png)")).toBe(true);
    const used = process.cpuUsage(before);
    expect((used.user + used.system) / 1000).toBeLessThan(1000);
  });
});
