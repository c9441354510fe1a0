import { describe, expect, it } from "vitest";
import { noteNotices } from "./notePageNotices";

describe("the lines under a note's title", () => {
  it("says nothing for a plain note", () => {
    expect(noteNotices({ isTemplate: false, displayTitle: "Plan", conflict: false, attachments: [] })).toEqual([]);
  });

  it("marks a template, a conflict and each file being attached or refused, in that order", () => {
    const notices = noteNotices({
      isTemplate: true,
      displayTitle: "Plan (conflict)",
      conflict: true,
      attachments: [
        { id: 1, name: "photo.png", progress: 0.427 },
        { id: 2, name: "big.mov", progress: 0, error: "It is larger than 25 MB." },
      ],
    });
    expect(notices).toEqual([
      { kind: "template" },
      { kind: "conflict", text: "Another note in this folder has the same title; this one is shown as “Plan (conflict)”." },
      { kind: "adding", id: 1, text: "Adding “photo.png”… 42%" },
      { kind: "failed", id: 2, text: "Couldn't attach “big.mov”: It is larger than 25 MB." },
    ]);
  });

  it("leaves the files out where the page does not show them", () => {
    expect(noteNotices({ isTemplate: false, displayTitle: "Plan", conflict: false, attachments: null })).toEqual([]);
  });
});
