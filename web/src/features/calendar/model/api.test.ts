import { describe, expect, it } from "vitest";
import { HttpError } from "../../../core/api/errors";
import { requestWith } from "../../../core/api/request";
import { calendarApiWith } from "./api";

function fakeService(reply: (method: string, url: string) => Response) {
  const seen: { method: string; url: string; body: string | null }[] = [];
  const fetcher = (async (url: string, init: RequestInit) => {
    seen.push({ method: init.method ?? "GET", url, body: typeof init.body === "string" ? init.body : null });
    return reply(init.method ?? "GET", url);
  }) as unknown as typeof fetch;
  return { seen, api: calendarApiWith(requestWith({ base: "/api" }, fetcher)) };
}

const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });

describe("the calendar client", () => {
  it("asks for events of local dates, both included, and encodes ids in paths", async () => {
    const { seen, api } = fakeService((method) =>
      method === "PATCH" ? json({ id: "e?1", calendar_id: "me@x#1", summary: "S" }) : json({ events: [], synced_at: 1 }),
    );
    await api.events("2025-03-10", "2025-03-16");
    const updated = await api.patchEvent("me@x#1", "e?1", { summary: "S" });
    expect(seen.map((s) => [s.method, s.url, s.body])).toEqual([
      ["GET", "/api/calendar/events?from=2025-03-10&to=2025-03-16", null],
      ["PATCH", "/api/calendar/events/me%40x%231/e%3F1", '{"summary":"S"}'],
    ]);
    expect(updated).toMatchObject({ id: "e?1", calendar_id: "me@x#1", summary: "S" });
  });

  it.each([
    ["an empty reply", () => new Response(null, { status: 204 })],
    ["a reply that is not JSON", () => new Response("deleted", { status: 200 })],
    ["a JSON reply", () => json({ ok: true })],
  ])("counts a delete answered with %s as done", async (_name, reply) => {
    const { api } = fakeService(reply);
    await expect(api.deleteEvent("c", "e")).resolves.toBeNull();
  });

  it("rejects a refused delete with the service's error", async () => {
    const { api } = fakeService(() => json({ error: "read_only" }, 403));
    const error = await api.deleteEvent("c", "e").catch((e: unknown) => e);
    expect(error).toBeInstanceOf(HttpError);
    expect((error as HttpError).status).toBe(403);
  });

  it("reads the list bare or wrapped, and the status", async () => {
    const { api } = fakeService((method, url) =>
      url.endsWith("/calendars") ? json({ calendars: [{ id: "a", summary: "A" }] }) : json({ connected: true, last_sync_at: 1_700_000_000, pending: 0, last_error: null }),
    );
    expect(await api.calendars()).toEqual([{ id: "a", summary: "A", primary: false, writable: false }]);
    expect(await api.status()).toEqual({ connected: true, lastSyncAt: 1_700_000_000_000, pending: 0, lastError: null });
  });
});
