import { describe, expect, it } from "vitest";
import { readUserDetail as lift } from "./api";
import { channelNames, channelState, readUserDetail } from "./userDetail";

describe("a user's detail", () => {
  const detail = readUserDetail(
    lift({
      user: { id: "u1", email: "ann@example.com", status: "active", devices: 2 },
      devices: [
        { id: "a", name: "Old laptop", kind: "desktop", last_seen: 1_700_000_500, revoked_at: 1_700_000_600 },
        { id: "b", name: "Chrome", kind: "web", client: "desktop/0.6.0", last_seen: 1_700_000_100 },
        { id: "c", name: "Tower", kind: "desktop", last_seen: 1_700_000_900 },
      ],
      calendar_push: {
        enabled: true,
        channels: [
          { kind: "event", status: "failed" },
          { kind: "list", status: "live" },
          { kind: "event", status: "unsupported" },
          { kind: "event", status: "failed", fail_count: 4 },
        ],
      },
      google_calls: { calendar: 12, drive: 3, notifications: 1 },
    }),
  );

  it("lists signed-in devices by last seen, signed-out ones last", () => {
    expect(detail.device_list.map((d) => d.id)).toEqual(["c", "b", "a"]);
    expect(detail.devices).toBe(2);
  });

  it("names channels: the list, then the calendars numbered in turn", () => {
    expect(channelNames(detail.calendar_push!.channels)).toEqual(["Calendar 1", "Calendar list", "Calendar 2", "Calendar 3"]);
  });

  it("counts a failed channel once when the service gives no count", () => {
    expect(detail.calendar_push!.channels.map((c) => channelState(c).text)).toEqual(["Failed 1×", "Live", "No push: polled", "Failed 4×"]);
  });

  it("reads today's Google calls", () => {
    expect(detail.google_calls).toEqual({ calendar: 12, drive: 3, notifications: 1 });
  });
});
