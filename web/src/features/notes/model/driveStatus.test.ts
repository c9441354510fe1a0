import { describe, expect, it } from "vitest";
import { driveRows, readDriveStatus } from "./driveStatus";
import { webLink } from "./safeLink";

describe("webLink", () => {
  it.each([
    ["https://drive.google.com/drive/folders/abc", "https://drive.google.com/drive/folders/abc"],
    ["http://example.com/x", "http://example.com/x"],
    ["javascript:alert(1)", null],
    ["JAVASCRIPT:alert(1)", null],
    ["data:text/html,<b>x</b>", null],
    ["file:///etc/passwd", null],
    ["//evil.example/x", null],
    ["not a url", null],
    [42, null],
  ])("%j → %j", (value, want) => expect(webLink(value)).toBe(want));
});

describe("readDriveStatus", () => {
  it("keeps a non-web folder address as text only", () => {
    const status = readDriveStatus({ connected: true, folder_url: "javascript:alert(document.cookie)" });
    expect(status.folderUrl).toBeNull();
    expect(status.folderText).toBe("javascript:alert(document.cookie)");
  });

  it("reads unsound fields as empty and words the table", () => {
    const status = readDriveStatus({
      connected: true,
      folder_url: "https://drive.google.com/f",
      notes: { exported: 12, export_enabled: true, pending: 3, last_export_at: null },
      attachments: { stored: "many", pending_upload: 2 },
      backups: { count: 1, interval_hours: 6, last_at: null },
      last_error: 7,
    });
    expect(status.lastError).toBeNull();
    expect(driveRows(status, (t) => (t === null ? "never" : "then"))).toEqual([
      ["Notes", "12 exported · 3 waiting · last never"],
      ["Attachments", "0 in Drive · 2 uploading"],
      ["Backups", "1 backup · every 6 hours · last never"],
    ]);
  });

  it("says paused when export is off, and hourly or daily backups", () => {
    const rows = driveRows(readDriveStatus({ notes: { exported: 1, export_enabled: false, pending: 9 }, backups: { count: 2, interval_hours: 24 } }), () => "never");
    expect(rows[0]![1]).toBe("1 exported · paused · last never");
    expect(rows[2]![1]).toBe("2 backups · daily · last never");
    expect(readDriveStatus(null).connected).toBe(false);
  });
});
