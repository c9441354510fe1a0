import { describe, expect, it } from "vitest";
import { platformLabel, reportKey, scrubMessage, scrubRoute, scrubStack } from "./scrub";

describe("scrubMessage", () => {
  it.each([
    ["quoted words over three characters are cut", "Can't find 'Groceries' in list", "Can't find \"…\" in list"],
    ["short quoted text stays", 'Bad value "ab" given', 'Bad value "ab" given'],
    ["apostrophes are not quotes", "Don't stop, it's Ann's list", "Don't stop, it's Ann's list"],
    ["a closing quote before a letter doesn't close", "key 'a'b secret' end", 'key "…" end'],
    ["curly and guillemet pairs", "Open “Weekly plan” and «Privé» now", 'Open "…" and "…" now'],
    ["an unmatched double quote cuts its line", 'Parse error at "my secret\nnext line', 'Parse error at "… next line'],
    ["an unmatched apostrophe-like quote stays", "it failed 'here", "it failed 'here"],
    ["quotes are matched on one line only", "a 'b\nc' d", "a 'b c' d"],
    ["nested braces become one", "Bad {a: {b: 1}, c: 2} value", "Bad {…} value"],
    ["empty braces stay empty", "got {} back", "got {} back"],
    ["an unmatched brace ends the message", "Bad {a: 1", "Bad {…"],
    ["markup ends the message", "Unexpected <div class=x>secret</div>", "Unexpected …"],
    ["a less-than sign in prose stays", "count < 3 failed", "count < 3 failed"],
    ["URLs keep scheme, host and path shape", "GET https://api.example.com/notes/123e4567-e89b-12d3-a456-426614174000?token=abc#x failed", "GET https://api.example.com/notes/[id] failed"],
    ["a host with credentials", "at https://ann:pw@host.example/a", "at https://[email]/a"],
    ["blob URLs", "blob:https://app.example/123e4567-e89b-12d3-a456-426614174000", "blob:https://app.example/[id]"],
    ["e-mail addresses", "No account for ann.smith+x@example.co.uk.", "No account for [email]."],
    ["not an e-mail", "value @handle and a@.b", "value @handle and a@.b"],
    ["long numbers", "Record 1734567890123 missing", "Record [n] missing"],
    ["short numbers stay", "Retry 3 of 12345", "Retry 3 of 12345"],
    ["hex ids", "hash deadbeefcafe0123 bad", "hash [id] bad"],
    ["word ids with a digit and a letter", "id abcdefghij0123456789xy gone", "id [id] gone"],
    ["long words without digits stay", "supercalifragilisticexpialidocious", "supercalifragilisticexpialidocious"],
    ["paths scrub each segment", "read /notes/123456789/body failed", "read /notes/[n]/body failed"],
    ["trailing punctuation stays as it is", "Lost 1234567:", "Lost [n]:"],
    ["whitespace collapses", "  a \n\t b  ", "a b"],
  ])("%s", (_name, input, expected) => {
    expect(scrubMessage(input)).toBe(expected);
  });

  it("cuts to 300 characters ending in an ellipsis", () => {
    const out = scrubMessage("word ".repeat(200));
    expect(out).toHaveLength(300);
    expect(out.endsWith("…")).toBe(true);
  });

  it("reads at most 8192 characters", () => {
    expect(scrubMessage(`${"a ".repeat(5000)}"secret text that runs on`)).not.toContain("secret");
  });
});

describe("scrubStack", () => {
  it("keeps file names, positions and short names", () => {
    const stack = [
      "TypeError: x is undefined",
      "    at async loadNote (https://app.example/assets/notes-abc.js?v=2:10:5)",
      "    at new Thing (https://app.example/a/b/thing.js:3)",
      "    at https://app.example/main.js:1:2",
      "render@https://app.example/x/view.js:7:8",
      "    at (weird name with spaces) (https://app.example/y.js:1:1)",
      "    at fn (https://app.example/bad file name.js:1:1)",
      "    at fn (no-position.js)",
    ].join("\n");
    expect(scrubStack(stack).split("\n")).toEqual([
      "loadNote (notes-abc.js:10:5)",
      "Thing (thing.js:3)",
      "(main.js:1:2)",
      "render (view.js:7:8)",
      "(y.js:1:1)",
    ]);
  });

  it("keeps 12 code frames and 6 component frames", () => {
    const code = Array.from({ length: 20 }, (_, i) => `    at f${i} (https://h/a.js:${i}:1)`).join("\n");
    const components = Array.from({ length: 10 }, (_, i) => `    at C${i} (https://h/c.js:${i}:1)`).join("\n");
    const lines = scrubStack(code, components).split("\n");
    expect(lines).toHaveLength(12 + 1 + 6);
    expect(lines[12]).toBe("components:");
    expect(lines[13]).toBe("C0 (c.js:0:1)");
  });
});

describe("scrubRoute", () => {
  it.each([
    ["/project/p-1234/board", "/project/:id/board"],
    ["/project/inbox", "/project/inbox"],
    ["/tasks/all", "/tasks/all"],
    ["/notes/n_9/x?query=1#h", "/notes/:id/x"],
    ["/Settings/Account", "/:id/:id"],
    ["/a/b/c/d/e/f/g/h", "/a/b/c/d/e/f"],
    ["/", "/"],
  ])("%s → %s", (path, expected) => {
    expect(scrubRoute(path)).toBe(expected);
  });
});

describe("platformLabel", () => {
  const base = { desktop: false, standalone: false, maxTouchPoints: 0 };
  it.each([
    ["Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 Chrome/120 Safari/537.36", base, "web · Chrome · Linux"],
    ["Mozilla/5.0 (Windows NT 10.0) Chrome/120 Safari/537.36 Edg/120", base, "web · Edge · Windows"],
    ["Mozilla/5.0 (Macintosh; Intel Mac OS X 14) Version/17 Safari/605", { ...base, maxTouchPoints: 5 }, "web · Safari · iPadOS"],
    ["Mozilla/5.0 (iPhone; CPU iPhone OS 17) FxiOS/120 Safari", { ...base, standalone: true }, "pwa · Firefox · iOS"],
    ["Mozilla/5.0 (Linux; Android 14) SamsungBrowser/23 Chrome/115", base, "web · Samsung · Android"],
    ["Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605 Hollyvane", { ...base, desktop: true }, "desktop · Linux"],
    ["curl/8", base, "web · browser · other"],
  ])("%s", (ua, facts, expected) => {
    expect(platformLabel({ userAgent: ua, ...facts })).toBe(expected);
  });
});

describe("reportKey", () => {
  it("ignores numbers and frames below the third", () => {
    const a = reportKey("crash", "Failed 12 of 30", ["f (a.js:1:1)", "g (a.js:2:1)", "h (a.js:3:1)", "i (a.js:4:1)"]);
    const b = reportKey("crash", "Failed 7 of 9", ["f (a.js:1:1)", "g (a.js:2:1)", "h (a.js:3:1)"]);
    expect(a).toBe(b);
    expect(reportKey("sync", "Failed 7 of 9", [])).not.toBe(reportKey("crash", "Failed 7 of 9", []));
  });
});
