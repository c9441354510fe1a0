// The small shared functions: safe types, kinds, sizes, names, quota texts
// and references.
import { describe, expect, it } from "vitest";
import { attachmentKind, formatSize, guessMime, pastedName, quotaKind, quotaLabel, safeMime } from "./files";
import { attachmentRef, parseAttachmentRefs, refInsertion } from "./refs";

const HASH = "0123456789abcdef".repeat(4);

describe("safeMime", () => {
  it.each([
    ["image/png", "image/png"],
    ["IMAGE/JPEG; charset=binary", "image/jpeg"],
    [" video/mp4 ", "video/mp4"],
    ["audio/x-m4a", "audio/x-m4a"],
    ["image/vnd.microsoft.icon", "image/vnd.microsoft.icon"],
    ["application/pdf", "application/pdf"],
    ["text/plain;charset=utf-8", "text/plain"],
    ["image/svg+xml", "application/octet-stream"],
    ["image/svg+xml; charset=utf-8", "application/octet-stream"],
    ["application/xhtml+xml", "application/octet-stream"],
    ["text/xml", "application/octet-stream"],
    ["text/html", "application/octet-stream"],
    ["application/javascript", "application/octet-stream"],
    ["image/png<script>", "application/octet-stream"],
    ["image/", "application/octet-stream"],
    ["", "application/octet-stream"],
    [null, "application/octet-stream"],
  ])("%s is shown as %s", (mime, expected) => {
    expect(safeMime(mime)).toBe(expected);
  });
});

describe("kinds, types and sizes", () => {
  it.each([
    ["image/png", "image"],
    ["image/svg+xml", "file"],
    ["video/webm", "video"],
    ["application/pdf", "file"],
    [undefined, "file"],
  ])("%s is a %s", (mime, kind) => {
    expect(attachmentKind(mime)).toBe(kind);
  });

  it.each([
    ["photo.JPG", "", "image/jpeg"],
    ["clip.m4v", "", "video/mp4"],
    ["notes.md", "", "text/markdown"],
    ["archive.tar.gz", "", "application/octet-stream"],
    ["README", "", "application/octet-stream"],
    ["photo.jpg", "image/webp", "image/webp"],
  ])("guesses %s (given %j) as %s", (name, type, expected) => {
    expect(guessMime(name, type)).toBe(expected);
  });

  it.each([
    [0, "0 B"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
    [1536 * 1024, "1.5 MB"],
    [12 * 1024 * 1024, "12 MB"],
    [30 * 1024 * 1024, "30 MB"],
    [3 * 1024 ** 3, "3.0 GB"],
    [2048 * 1024 ** 3, "2048 GB"],
  ])("formats %d bytes as %s", (n, text) => {
    expect(formatSize(n)).toBe(text);
  });
});

describe("pasted names and quota texts", () => {
  const at = new Date(2026, 0, 2, 13, 4, 5);
  it.each([
    ["image.png", "image/png", "Pasted image 2026-01-02 13.04.05.png"],
    ["", "image/svg+xml", "Pasted image 2026-01-02 13.04.05.svgxml"],
    ["", "application/pdf", "Pasted file 2026-01-02 13.04.05.pdf"],
    ["", "", "Pasted file 2026-01-02 13.04.05.bin"],
    ["Holiday.png", "image/png", "Holiday.png"],
  ])("names %j (%s) %s", (name, mime, expected) => {
    expect(pastedName(name, mime, at)).toBe(expected);
  });

  it("says whose space ran out", () => {
    expect(quotaLabel(quotaKind({ error: "quota", kind: "server_space" }))).toBe("The server is short on space; it uploads later");
    expect(quotaLabel(quotaKind({ error: "quota", kind: "account" }))).toBe("Storage is full");
    expect(quotaLabel(quotaKind(null))).toBe("Storage is full");
  });
});

describe("references", () => {
  it("escapes brackets and backslashes and flattens line breaks, and reads the name back", () => {
    const ref = attachmentRef("a]b[c\\d\r\n\ne", HASH);
    expect(ref).toBe(`![a\\]b\\[c\\\\d e](attachment:${HASH})`);
    const plain = `![plain.png](attachment:${HASH})`;
    const text = `Before ${ref} and ${plain} after`;
    expect(parseAttachmentRefs(text)).toEqual([
      { from: 7, to: 7 + ref.length, name: "a]b[c\\d e", hash: HASH },
      { from: 12 + ref.length, to: 12 + ref.length + plain.length, name: "plain.png", hash: HASH },
    ]);
  });

  it.each([
    ["a hash of the wrong length", `![x](attachment:${HASH.slice(1)})`],
    ["an upper-case hash", `![x](attachment:${HASH.toUpperCase()})`],
    ["a line break in the name", `![x\ny](attachment:${HASH})`],
    ["another scheme", `![x](https://example.com/${HASH})`],
  ])("ignores %s", (_name, text) => {
    expect(parseAttachmentRefs(text)).toEqual([]);
  });

  it.each([
    { before: null, after: null, insert: "R1\nR2\n", cursor: 6 },
    { before: "x", after: "y", insert: "\nR1\nR2\n", cursor: 7 },
    { before: "\n", after: "\n", insert: "R1\nR2", cursor: 6 },
    { before: "x", after: "\n", insert: "\nR1\nR2", cursor: 7 },
  ])("inserts references on lines of their own (before $before, after $after)", ({ before, after, insert, cursor }) => {
    expect(refInsertion(0, before, after, ["R1", "R2"])).toEqual({ from: 0, insert, cursor });
  });
});
