import { describe, expect, it } from "vitest";
import type { SessionView } from "../../progress";
import { primaryAction, roomKey, roomState, tallyText, todayTally } from "./room";
import { timerState } from "./timer";

const MIN = 60_000;
const T0 = Date.UTC(2026, 2, 10, 9);
const lengths = { focusMinutes: 25, breakMinutes: 5 };
const s = (over: Partial<SessionView>): SessionView => ({ id: "s", taskId: null, start: T0, end: null, kind: "focus", planned: null, createdAt: T0, entity: {} as SessionView["entity"], ...over });
const paused = { kind: "focus" as const, taskId: null, remainingMs: 1, plannedMs: 2, at: 3 };

describe("the focus room", () => {
  it.each([
    ["no timer", null, null, "idle", "start"],
    ["a paused one", null, paused, "paused", "resume"],
    ["a running focus", timerState([s({})], T0 + MIN, lengths), null, "running", "pause"],
    ["a running manual timer", timerState([s({ kind: "manual" })], T0 + MIN, lengths), null, "running", "stop"],
    ["time up", timerState([s({})], T0 + 30 * MIN, lengths), null, "ended", "end-choice"],
    ["an expired one, before it closes", timerState([s({})], T0 + 80 * MIN, lengths), null, "idle", "start"],
  ])("%s: %s, Space does %s", (_, state, p, room, action) => {
    expect(roomState(state, p)).toBe(room);
    expect(primaryAction(roomState(state, p), state)).toBe(action);
  });

  it("counts today's blocks, breaks and focused minutes", () => {
    const list = [s({ id: "a", kind: "five", start: T0 - 10 * MIN, end: T0 + 5 * MIN }), s({ id: "b", kind: "break", start: T0 + 5 * MIN, end: T0 + 10 * MIN }), s({ id: "c", start: T0 + 10 * MIN })];
    const tally = todayTally(list, T0, T0 + 35 * MIN);
    expect(tally).toEqual({ blocks: 2, breaks: 1, minutes: 30 });
    expect(tallyText(tally)).toBe("Today: 2 focus blocks · 1 break · 30 min focused");
    expect(tallyText({ blocks: 1, breaks: 0, minutes: 0.2 })).toBe("Today: 1 focus block · 0 breaks");
  });

  it.each([
    [{ key: " " }, "primary"],
    [{ key: "Escape" }, "leave"],
    [{ key: " ", onControl: true }, null],
    [{ key: "Escape", onControl: true }, "leave"],
    [{ key: " ", modifier: true }, null],
    [{ key: "Escape", typing: true }, null],
    [{ key: " ", modalOpen: true }, null],
    [{ key: "Enter" }, null],
  ] as const)("key %j acts as %s", (over, expected) => {
    expect(roomKey({ modifier: false, typing: false, modalOpen: false, onControl: false, ...over })).toBe(expected);
  });
});
