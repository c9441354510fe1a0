import { describe, expect, it } from "vitest";
import { parseTaskLine } from "./taskLine";

describe("parseTaskLine", () => {
  it.each([
    ["Call Ann 📅 2025-03-04 ⏫", { title: "Call Ann", due: "2025-03-04", priority: 2 }],
    ["Plan ⏳ 2025-03-01 🛫\uFE0F 2025-02-20 ✅ 2025-03-02 ➕ 2025-01-01 🔺", { title: "Plan", scheduled: "2025-03-01", start: "2025-02-20", done: "2025-03-02", priority: 1 }],
    ["Water 🔁 every week when done 📅 2025-03-04 🔽", { title: "Water", repeat: "every week when done", due: "2025-03-04", priority: 4 }],
    ["Fields [due:: 2025-03-04] [scheduled:: 2025-03-01] [completion:: 2025-03-05] [created:: 2025-01-01] [priority:: high] [repeat:: every day]", { title: "Fields", due: "2025-03-04", scheduled: "2025-03-01", done: "2025-03-05", priority: 2, repeat: "every day" }],
    ["Ids 🆔 abc123 ⛔ x1,y2 ❌ 2025-01-01 ^block-1", { title: "Ids" }],
    ["[priority:: urgent] Now", { title: "Now", priority: 1 }],
    ["📅 2025-03-04", { title: "", due: "2025-03-04" }],
    // Fields that aren't closed stay text; each field ends at its first "]".
    ["a [repeat:: every week", { title: "a [repeat:: every week" }],
    ["a ] [priority:: high", { title: "a ] [priority:: high" }],
    ["x [repeat::daily]] y ]", { title: "x ] y ]", repeat: "daily" }],
    ["[repeat:: a [repeat:: b] c]", { title: "c]", repeat: "a [repeat:: b" }],
    ["p [ priority :: Highest ] q [priority:: low]", { title: "p q [priority:: low]", priority: 1 }],
    ["[repeat:: \n x] y", { title: "y", repeat: "x" }],
  ])("%s", (text, expected) => {
    expect(parseTaskLine(text)).toEqual({ due: null, scheduled: null, start: null, done: null, repeat: null, priority: 4, ...expected });
  });
});
