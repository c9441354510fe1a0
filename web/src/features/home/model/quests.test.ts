import { describe, expect, it } from "vitest";
import { questProgressText } from "./quests";

describe("questProgressText", () => {
  it.each([
    [{ id: "focus25", have: 0, need: 25, done: false }, "0/25 min"],
    [{ id: "focus60", have: 42, need: 60, done: false }, "42/60 min"],
    [{ id: "three", have: 1, need: 3, done: false }, "1/3 tasks"],
    [{ id: "frog", have: 0, need: 1, done: false }, "0/1 frog"],
    [{ id: "early-l", have: 0, need: 1, done: false }, "0/1 task"],
    [{ id: "sub3", have: 2, need: 3, done: false }, "2/3 subtasks"],
    [{ id: "points6", have: 4, need: 6, done: false }, "4/6 pts"],
    [{ id: "start5", have: 0, need: 1, done: false }, "0/1 start"],
    [{ id: "focus25", have: 25, need: 25, done: true }, "Done"],
    [{ id: "someday", have: 1, need: 2, done: false }, "1/2"],
  ])("%o reads %s", (quest, text) => {
    expect(questProgressText(quest)).toBe(text);
  });
});
