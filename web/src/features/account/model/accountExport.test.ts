import { describe, expect, it } from "vitest";
import { HttpError } from "../../../core/api/errors";
import { exportFailure, exportFileName, runExport, sizeText, type ExportDeps, type ExportState } from "./accountExport";

describe("export texts", () => {
  it.each([
    [500, "1 KB"],
    [1, "1 KB"],
    [350 * 1024 * 1024, "350.0 MB"],
    [1536 * 1024, "1.5 MB"],
    [3 * 1024 ** 3, "3.00 GB"],
  ])("%i bytes read %s", (bytes, text) => {
    expect(sizeText(bytes)).toBe(text);
  });

  it.each([
    [new TypeError("Failed to fetch"), "Can’t reach the server. Check your connection and try again."],
    [new HttpError(429, "", { error: "export_limited" }), "You exported your data a moment ago. You can export again in 10 minutes."],
    [new HttpError(429, "", { retry_after: 30 }), "You exported your data a moment ago. You can export again in 1 minute."],
    [new HttpError(429, "", { retry_after: 61 }), "You exported your data a moment ago. You can export again in 2 minutes."],
    [new HttpError(409, "", { error: "export_running" }), "An export is already downloading. Wait for it to finish."],
    [new HttpError(503, "Busy", null), "The server is busy with other exports. Try again in a minute."],
    [new HttpError(404, "Not Found", null), "That download link has expired. Export again for a new one."],
    [new HttpError(500, "", { error: "internal error" }), "The export didn’t work (internal error). Try again in a moment."],
  ])("%s", (error, text) => {
    expect(exportFailure(error)).toBe(text);
  });

  it("names the file by the UTC date", () => {
    expect(exportFileName(new Date("2026-03-04T23:30:00Z"))).toBe("hollyvane-export-2026-03-04.zip");
  });
});

function deps(over: Partial<ExportDeps>, log: string[]): ExportDeps {
  let t = 1_000;
  return {
    desktop: false,
    base: "https://svc.example/api",
    request: () => Promise.resolve({ path: "/account/export/abc", expires_at: 1_800_000_000 }),
    fetch: () => Promise.reject(new Error("unused")),
    download: (url, name) => log.push(`download ${url} ${name}`),
    createObjectURL: () => "blob:x",
    revokeLater: (url) => log.push(`revoke ${url}`),
    now: () => (t += 100),
    ...over,
  };
}

describe("runExport", () => {
  it("in a browser, hands the link to the browser", async () => {
    const log: string[] = [];
    const states: ExportState[] = [];
    await runExport(deps({}, log), (s) => states.push(s));
    expect(states).toEqual([{ state: "preparing" }, { state: "started", url: "https://svc.example/api/account/export/abc", expires: 1_800_000_000_000 }]);
    expect(log).toEqual(["download https://svc.example/api/account/export/abc null"]);
  });

  it("on the desktop, streams the archive and saves it", async () => {
    const log: string[] = [];
    const states: ExportState[] = [];
    const body = new ReadableStream<Uint8Array>({
      start(c) {
        for (let i = 0; i < 5; i++) c.enqueue(new Uint8Array(1000));
        c.close();
      },
    });
    let credentials: RequestCredentials | undefined;
    const fetcher = ((_url: string, init?: RequestInit) => {
      credentials = init?.credentials;
      return Promise.resolve(new Response(body));
    }) as typeof fetch;
    await runExport(deps({ desktop: true, fetch: fetcher }, log), (s) => states.push(s));
    expect(credentials).toBe("omit");
    expect(states[0]).toEqual({ state: "preparing" });
    expect(states[1]).toEqual({ state: "downloading", bytes: 0 });
    expect(states.at(-1)).toEqual({ state: "saved", bytes: 5000 });
    expect(log[0]).toMatch(/^download blob:x hollyvane-export-\d{4}-\d\d-\d\d\.zip$/);
    expect(log[1]).toBe("revoke blob:x");
  });

  it("turns an expired link into its message", async () => {
    const states: ExportState[] = [];
    const fetcher = (() => Promise.resolve(new Response(JSON.stringify({ error: "not found" }), { status: 404 }))) as typeof fetch;
    await runExport(deps({ desktop: true, fetch: fetcher }, []), (s) => states.push(s));
    expect(states.at(-1)).toEqual({ state: "failed", message: "That download link has expired. Export again for a new one." });
  });

  it("fails on a reply without a path", async () => {
    const states: ExportState[] = [];
    await runExport(deps({ request: () => Promise.resolve({}) }, []), (s) => states.push(s));
    expect(states.at(-1)).toMatchObject({ state: "failed" });
  });
});
