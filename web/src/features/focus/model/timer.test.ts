import { describe, expect, it } from "vitest";
import type { SessionView } from "../../progress";
import { clockText, currentSession, endChoices, noticeKey, ringFraction, timerState, withinNoticeWindow } from "./timer";

const lengths = { focusMinutes: 25, breakMinutes: 5 };
const MIN = 60_000;
const T0 = Date.UTC(2026, 2, 10, 9);

function session(over: Partial<SessionView> = {}): SessionView {
  return { id: "s1", taskId: "t", start: T0, end: null, kind: "focus", planned: null, createdAt: T0, entity: {} as SessionView["entity"], ...over };
}

describe("clock text", () => {
  it.each([
    [1_500_000, "25:00"],
    [-61_000, "+1:01"],
    [0, "0:00"],
    [999, "0:01"],
    [-999, "+0:00"],
    [59_001, "1:00"],
    [3_723_000, "1:02:03"],
    [-3_600_000, "+1:00:00"],
  ])("%d ms reads %s", (ms, text) => {
    expect(clockText(ms)).toBe(text);
  });
});

describe("timer state", () => {
  it("takes the open session with the latest start; a later one in the list wins a tie", () => {
    const list = [session({ id: "a", start: T0 }), session({ id: "b", start: T0 + 5 }), session({ id: "c", start: T0 + 5 }), session({ id: "d", start: T0 + 9, end: T0 + 10 })];
    expect(currentSession(list)?.id).toBe("c");
    expect(currentSession([session({ end: T0 + 1 })])).toBeNull();
  });

  it("counts down a 25-minute focus, ends at 25 and expires at 75", () => {
    const at = (m: number) => timerState([session()], T0 + m * MIN, lengths)!;
    expect(at(10)).toMatchObject({ plannedMs: 25 * MIN, remainingMs: 15 * MIN, ended: false, expired: false });
    expect(at(25)).toMatchObject({ ended: true, expired: false });
    expect(at(74.99)).toMatchObject({ expired: false });
    expect(at(75)).toMatchObject({ expired: true, closeAt: T0 + 75 * MIN });
  });

  it("uses the session's own plan over the kind's default, and counts up without one", () => {
    expect(timerState([session({ planned: 7.5 })], T0, lengths)?.plannedMs).toBe(7.5 * MIN);
    expect(timerState([session({ kind: "five" })], T0, lengths)?.plannedMs).toBe(5 * MIN);
    expect(timerState([session({ kind: "break" })], T0, { focusMinutes: 25, breakMinutes: 10 })?.plannedMs).toBe(10 * MIN);
    const manual = timerState([session({ kind: "manual", planned: 30 })], T0 + 90 * MIN, lengths)!;
    expect(manual).toMatchObject({ plannedMs: null, remainingMs: null, ended: false, expired: false, elapsedMs: 90 * MIN });
  });

  it("a five turned into focus keeps its start: it ends 25 minutes after the five began", () => {
    const kept = session({ kind: "focus", planned: null });
    expect(timerState([kept], T0 + 24 * MIN, lengths)?.ended).toBe(false);
    expect(timerState([kept], T0 + 25 * MIN, lengths)?.ended).toBe(true);
  });

  it("never counts elapsed time before the start", () => {
    expect(timerState([session()], T0 - MIN, lengths)?.elapsedMs).toBe(0);
  });
});

describe("ring fraction", () => {
  it.each([
    ["half of a focus block", session(), 12.5, 0.5],
    ["over time", session(), 30, 0],
    ["a resumed 7.5-minute focus measured against the focus length", session({ planned: 7.5 }), 0, 0.3],
    ["no plan", session({ kind: "manual" }), 10, 1],
  ])("%s", (_, s, minutes, fraction) => {
    expect(ringFraction(timerState([s], T0 + minutes * MIN, lengths)!, lengths)).toBeCloseTo(fraction);
  });
});

describe("end choices and notices", () => {
  it("offers each kind's choices, primary first", () => {
    expect(endChoices("five").map((c) => c.label)).toEqual(["Keep going", "Stop here"]);
    expect(endChoices("focus").map((c) => c.label)).toEqual(["Take a break", "Done"]);
    expect(endChoices("break").map((c) => c.label)).toEqual(["Back to it", "Stop"]);
    expect(endChoices("break", true)[0]).toEqual({ choice: "back", label: "Pick the next one" });
    expect(endChoices("manual").map((c) => c.choice)).toEqual(["stop"]);
  });

  it("keys a notice by id, kind and plan, and notifies only within two minutes of the end", () => {
    const state = (m: number) => timerState([session()], T0 + m * MIN, lengths)!;
    expect(noticeKey(state(25))).toBe(`s1:focus:${25 * MIN}`);
    expect(withinNoticeWindow(state(24))).toBe(false);
    expect(withinNoticeWindow(state(25))).toBe(true);
    expect(withinNoticeWindow(state(27))).toBe(true);
    expect(withinNoticeWindow(state(27.01))).toBe(false);
  });
});
