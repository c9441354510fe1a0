import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../core/data/engine";
import { card } from "../testing/context";
import { sameCard } from "./BoardCard";

const engine = {} as RecordEngine;
const onKey = () => undefined;
const onPointerDown = () => undefined;
const props = (fields: Record<string, unknown> = {}, more: Record<string, unknown> = {}) => ({
  engine,
  card: { task: card({ id: "a", title: "Paint", ...fields }), boardId: "inbox", column: undefined },
  fields: ["priority", "due"] as ("priority" | "due")[],
  subtasks: [card({ id: "s", title: "Sand" })],
  parent: null,
  extra: { spent: 0, calendar: null },
  boardName: null,
  sprintName: null as string | null,
  today: "2026-05-10",
  onKey,
  onPointerDown,
  ...more,
});

describe("sameCard", () => {
  it("skips a redraw for an equal task read again, and redraws for what the card shows", () => {
    expect(sameCard(props(), props())).toBe(true);
    expect(sameCard(props(), props({ title: "Paint fence" }))).toBe(false);
    expect(sameCard(props(), props({ done: true }))).toBe(false);
    expect(sameCard(props(), props({}, { subtasks: [card({ id: "s", title: "Sand", done: true })] }))).toBe(false);
    expect(sameCard(props(), props({}, { subtasks: [card({ id: "s", title: "Sand it" })] }))).toBe(false);
    expect(sameCard(props(), props({}, { parent: card({ id: "p", title: "House" }) }))).toBe(false);
    expect(sameCard(props(), props({}, { extra: { spent: 5, calendar: null } }))).toBe(false);
    const mark = { name: "Work", color: "#123", edge: "#000", patterned: false };
    expect(sameCard(props({}, { extra: { spent: 0, calendar: mark } }), props({}, { extra: { spent: 0, calendar: { ...mark } } }))).toBe(true);
    expect(sameCard(props({}, { extra: { spent: 0, calendar: mark } }), props({}, { extra: { spent: 0, calendar: { ...mark, name: "Home" } } }))).toBe(false);
    expect(sameCard(props(), props({}, { fields: ["priority"] }))).toBe(false);
    expect(sameCard(props(), props({}, { today: "2026-05-11" }))).toBe(false);
    expect(sameCard(props(), props({}, { sprintName: "Sprint 2" }))).toBe(false);
  });
});
