import { describe, expect, it } from "vitest";
import { isLive } from "../../../../core/data/record";
import { zonedInstant, zoneOffsetMinutes } from "../../../../lib/dates/zones";
import { openTestEngine } from "../../testing/engine";
import { allBlocks, blockDay, blockStart, lastStartedBlock, nextBlock, readBlockLength } from "./block";
import { deleteBlock, moveBlock, resizeBlock, setBlockCalendar } from "./blockWrites";

const zone = process.env.TZ ?? "(default)";

describe(`blocks (TZ ${zone})`, () => {
  it("reads a task's older due time as one synthetic block until the block is moved", async () => {
    const engine = await openTestEngine();
    await engine.set("task", "t", { title: "Call", due: "2025-03-30", due_time: "09:00", duration: 2000, tz: "Europe/Berlin" });
    let blocks = allBlocks(engine, "Europe/Berlin");
    expect(blocks).toHaveLength(1);
    expect(blocks[0]).toMatchObject({ id: "blk-t", synthetic: true, duration: 1440, time: "09:00" });
    expect(await moveBlock(engine, blocks[0]!, { date: "2025-03-30", time: "09:00", tz: "Europe/Berlin" })).toBe(false);
    expect(await moveBlock(engine, blocks[0]!, { date: "2025-03-31", time: "10:00", tz: "Europe/Berlin" })).toBe(true);
    blocks = allBlocks(engine, "Europe/Berlin");
    expect(blocks).toHaveLength(1);
    expect(blocks[0]).toMatchObject({ id: "blk-t", synthetic: false, date: "2025-03-31", time: "10:00" });
    expect(engine.get("task", "t")!.fields.due_time).toBeNull();
    expect(await resizeBlock(engine, blocks[0]!, 3)).toBe(true);
    expect(allBlocks(engine, null)[0]!.duration).toBe(5);
    expect(await setBlockCalendar(engine, allBlocks(engine, null)[0]!, null)).toBe(false);
  });

  it("deleting a synthetic block keeps the task and clears its time", async () => {
    const engine = await openTestEngine();
    await engine.set("task", "t", { title: "Call", due: "2025-01-01", due_time: "09:00" });
    await deleteBlock(engine, allBlocks(engine, null)[0]!);
    expect(isLive(engine.get("task", "t")!)).toBe(true);
    expect(engine.get("task", "t")!.fields.due_time).toBeNull();
    expect(allBlocks(engine, null)).toEqual([]);
  });

  it.each([
    [undefined, 30],
    [0, 30],
    [-5, 30],
    [2000, 1440],
    [2, 5],
    [44.6, 45],
  ])("a stored length of %s reads as %i", (stored, want) => {
    expect(readBlockLength(stored)).toBe(want);
  });

  it("places a block by its own zone", () => {
    // 09:00 in a zone three hours ahead of the viewer starts at 06:00 for the viewer.
    const block = { date: "2025-06-10", time: "09:00", tz: "Europe/Moscow", duration: 60 };
    const start = blockStart(block, "Europe/London");
    expect(new Date(start).toISOString()).toBe("2025-06-10T06:00:00.000Z");
    expect(blockDay(block, "Europe/London")).toBe("2025-06-10");
    // 01:00 in Auckland is the previous day in New York.
    const early = { date: "2025-06-10", time: "01:00", tz: "Pacific/Auckland", duration: 30 };
    expect(blockDay(early, "America/New_York")).toBe("2025-06-09");
    expect(blockDay({ ...early, tz: null }, "America/New_York")).toBe("2025-06-10");
  });

  it.each([
    // Spring forward in Berlin: 02:30 does not exist; the two passes land an hour later in wall time.
    ["2025-03-30", "02:30", "Europe/Berlin", "2025-03-30T01:30:00.000Z"],
    ["2025-03-30", "03:30", "Europe/Berlin", "2025-03-30T01:30:00.000Z"],
    ["2025-03-30", "01:30", "Europe/Berlin", "2025-03-30T00:30:00.000Z"],
    // Fall back in New York: 01:30 happens twice; the offset at the first guess wins.
    ["2025-11-02", "00:30", "America/New_York", "2025-11-02T04:30:00.000Z"],
    ["2025-11-02", "03:00", "America/New_York", "2025-11-02T08:00:00.000Z"],
    // Auckland's autumn change and a midnight slot.
    ["2025-04-06", "00:00", "Pacific/Auckland", "2025-04-05T11:00:00.000Z"],
    ["2025-04-06", "12:00", "Pacific/Auckland", "2025-04-06T00:00:00.000Z"],
  ])("%s %s in %s starts at %s", (date, time, tz, iso) => {
    expect(new Date(zonedInstant(date, time, tz)).toISOString()).toBe(iso);
  });

  it("knows zone offsets and falls back to local time for unknown zones", () => {
    expect(zoneOffsetMinutes("Asia/Kolkata", Date.UTC(2025, 0, 1))).toBe(330);
    expect(zoneOffsetMinutes("Nowhere/Else", 0)).toBeNull();
    expect(zonedInstant("2025-01-01", "09:00", "Nowhere/Else")).toBe(new Date(2025, 0, 1, 9, 0).getTime());
  });

  it("finds the next and the last started block", () => {
    const at = (time: string, duration = 30) => ({ id: time, taskId: "t", date: "2025-01-01", time, duration, tz: "UTC", calendarId: null, synthetic: false, record: null });
    const blocks = [at("08:00", 60), at("10:00"), at("12:00")];
    const now = Date.UTC(2025, 0, 1, 8, 30);
    expect(nextBlock(blocks, now, "UTC")!.id).toBe("08:00");
    expect(lastStartedBlock(blocks, now, "UTC")!.id).toBe("08:00");
    expect(nextBlock(blocks, Date.UTC(2025, 0, 1, 9, 0), "UTC")!.id).toBe("10:00");
    expect(nextBlock(blocks, Date.UTC(2025, 0, 2), "UTC")).toBeNull();
  });
});
