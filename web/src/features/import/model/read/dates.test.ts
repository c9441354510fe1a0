import { describe, expect, it } from "vitest";
import { parseDateText, parseTimeText } from "./dates";
import { headerLookup, parseCsv } from "./csv";

describe("parseTimeText", () => {
  it.each([
    ["9:30", "09:30"],
    ["21:05:10", "21:05"],
    ["9pm", "21:00"],
    ["9 p.m.", "21:00"],
    ["12 am", "00:00"],
    ["12:15 PM", "12:15"],
    ["9", null],
    ["9:60", null],
    ["13 pm", null],
    ["24:00", null],
    ["noon", null],
  ])("%s → %s", (text, expected) => {
    expect(parseTimeText(text)).toBe(expected);
  });
});

describe("parseDateText", () => {
  const today = "2026-05-10";
  it.each([
    ["2026-03-04", { date: "2026-03-04", time: null }],
    ["2026-03-04T09:15:00Z", { date: "2026-03-04", time: "09:15" }],
    ["2026/3/4", { date: "2026-03-04", time: null }],
    ["3/4/2026", { date: "2026-03-04", time: null }],
    ["13/4/2026", { date: "2026-04-13", time: null }],
    ["Mar 4 2026", { date: "2026-03-04", time: null }],
    ["March 4th, 2026", { date: "2026-03-04", time: null }],
    ["4 March 2026", { date: "2026-03-04", time: null }],
    ["Sept. 9", { date: "2026-09-09", time: null }],
    ["Mar 4", { date: "2027-03-04", time: null }],
    ["May 10", { date: "2026-05-10", time: null }],
    ["Mar 4 2026 at 9:00 AM", { date: "2026-03-04", time: "09:00" }],
    ["4 Mar 2026 14:30", { date: "2026-03-04", time: "14:30" }],
    ["Fri Mar 06 2026 (GMT+01:00)", null],
    ["Mar 6 2026 (GMT+01:00)", { date: "2026-03-06", time: null }],
    ["Mar 4 banana", null],
    ["Marching 4", null],
    ["Feb 30 2026", null],
    ["2026-02-29", null],
    ["2024-02-29", { date: "2024-02-29", time: null }],
    ["1899-12-31", null],
    ["every monday", null],
  ])("%s", (text, expected) => {
    expect(parseDateText(text, today)).toEqual(expected);
  });

  // Only the last bracketed note goes, and only when it names GMT or UTC and ends the text.
  it.each([
    ["May 8 2026 9:00 (utc) ", { date: "2026-05-08", time: "09:00" }],
    ["May 8 2026\t(Gmt+02:00 Berlin)\n", { date: "2026-05-08", time: null }],
    ["May 8 2026(UTC+1)", { date: "2026-05-08", time: null }],
    ["May 8 2026 (GMT (UTC)", { date: "2026-05-08", time: null }],
    ["2026-05-08 (UTC)", { date: "2026-05-08", time: null }],
    ["May 8 2026 (GMT) (UTC)", null],
    ["May 8 2026 (GMT+1) (EST)", null],
    ["May 8 2026 ((GMT)", null],
    ["May 8, 2026 (GMT)) ", null],
    ["May 8 2026 (PST)", null],
    ["x (GMT) y", null],
    ["(GMT)", null],
  ])("a zone note: %s", (text, expected) => {
    expect(parseDateText(text, today)).toEqual(expected);
  });
});

describe("parseCsv", () => {
  it("reads quotes, doubled quotes, line breaks in fields and all line endings", () => {
    const text = '\uFEFFTYPE,CONTENT,NOTE\r\ntask,"Buy ""oat"" milk","line one\nline two"\n\nsection,Later,\rtask,x,';
    expect(parseCsv(text)).toEqual([
      ["TYPE", "CONTENT", "NOTE"],
      ["task", 'Buy "oat" milk', "line one\nline two"],
      ["section", "Later", ""],
      ["task", "x", ""],
    ]);
  });

  it("keeps quotes inside a field literal and reads an unclosed quote to the end", () => {
    expect(parseCsv('a"b,"x""y"z,""\n"open,end')).toEqual([['a"b', 'x"yz', ""], ["open,end"]]);
  });

  it("looks columns up by tidy name, the first of a name winning", () => {
    const get = headerLookup(["\uFEFF Title ", "Due  Date", "title"]);
    expect(get(["a", "b", "c"], "TITLE")).toBe("a");
    expect(get(["a", "b", "c"], "due date")).toBe("b");
    expect(get(["a"], "missing")).toBe("");
  });
});
