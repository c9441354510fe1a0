// The desktop stores map each operation onto the shell's commands: a fake
// command call records what the page sends and answers like the shell.
import { describe, expect, it } from "vitest";
import { CommandError, wrapInvoke, type Invoke, type InvokeOptions } from "../platform";
import { settled, trackedWrites } from "./writes";
import { fromBase64, toBase64 } from "../../lib/base64";
import { DesktopAttachmentStore, FILE_CHUNK } from "./desktopAttachmentStore";
import { DesktopDocStore } from "./desktopDocStore";
import { patternBytes } from "../../test/bytes";
import { COLUMNS_FROM, DesktopStore } from "./desktopStore";
import { decodeCellColumns, encodeCellColumns } from "./cellColumns";
import type { Cell } from "../data/cell";
import { desktopStores } from "./desktopStores";

interface Call {
  command: string;
  args: unknown;
  headers?: Record<string, string>;
}

/** A failure as the shell's bridge rejects with it: an Error carrying the shell's code. */
function shellFailure(code: string, message: string): Error {
  return Object.assign(new Error(message), { code });
}

/** A fake shell: records every call and answers from `answer` (a thrown string is an error text). */
function fakeShell(answer: (command: string, args: unknown, options?: InvokeOptions) => unknown = () => null) {
  const calls: Call[] = [];
  const raw = async (command: string, args?: unknown, options?: InvokeOptions): Promise<unknown> => {
    calls.push({ command, args, ...(options?.headers ? { headers: options.headers } : {}) });
    await Promise.resolve();
    return answer(command, args, options);
  };
  return { calls, invoke: wrapInvoke(raw) as Invoke };
}

describe("DesktopStore", () => {
  it("makes no call for empty cell lists and strips pushed entries to their key and stamp", async () => {
    const shell = fakeShell();
    const store = new DesktopStore(shell.invoke);
    await store.putCells([]);
    await store.markClean([]);
    expect(shell.calls).toEqual([]);
    const pushed = [{ t: "task", id: "a", f: "title", h: "h1", v: "secret", dirty: 1, extra: true }];
    await store.markClean(pushed as never);
    expect(shell.calls).toEqual([{ command: "store_mark_clean", args: { pushed: [{ t: "task", id: "a", f: "title", h: "h1" }] } }]);
  });

  it("sends a re-stamped cell like any other: the shell's store replaces by key whatever the stamps", async () => {
    const shell = fakeShell();
    const store = new DesktopStore(shell.invoke);
    const restamped: Cell = { t: "task", id: "a", f: "title", v: "x", h: "h1", dirty: 1 };
    await store.putCells([restamped], [{ t: "task", id: "a", f: "title", h: "h9" }]);
    expect(shell.calls).toEqual([{ command: "store_put_cells", args: { cells: [restamped] } }]);
  });

  it("reads dirty flags as 0 or 1, null meta as nothing, and stores an absent value as null", async () => {
    const shell = fakeShell((command, args) => {
      if (command === "store_all_cells") {
        return [
          { t: "task", id: "a", f: "x", v: 1, h: "h", dirty: true },
          { t: "task", id: "b", f: "x", v: 1, h: "h", dirty: 0 },
          { t: "task", id: "c", f: "x", v: 1, h: "h", dirty: 7 },
          { t: "task", id: "d", f: "x", v: 1, h: "h", dirty: false },
        ];
      }
      if (command === "store_get_meta") return (args as { key: string }).key === "cursor" ? 12 : null;
      return null;
    });
    const store = new DesktopStore(shell.invoke);
    expect((await store.allCells()).map((c) => c.dirty)).toEqual([1, 0, 1, 0]);
    expect(await store.getMeta("cursor")).toBe(12);
    expect(await store.getMeta("epoch")).toBeUndefined();
    await store.setMeta("restore_pending", undefined);
    expect(shell.calls.at(-1)).toEqual({ command: "store_set_meta", args: { key: "restore_pending", value: null } });
  });

  it("tracks writes for the flush but not reads, and passes error texts on", async () => {
    let release!: () => void;
    const gate = new Promise<void>((ok) => (release = ok));
    const shell = fakeShell(async (command) => {
      if (command === "store_put_cells") await gate;
      if (command === "store_mark_all_dirty") throw "database error: disk I/O error";
      return [];
    });
    const store = new DesktopStore(shell.invoke);
    const put = store.putCells([{ t: "task", id: "a", f: "x", v: 1, h: "h", dirty: 1 }]);
    void store.allCells();
    expect(trackedWrites()).toBe(1);
    release();
    await put;
    await settled();
    expect(trackedWrites()).toBe(0);
    const failure = await store.markAllDirty().catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(CommandError);
    expect((failure as Error).message).toBe("database error: disk I/O error");
  });

  it("refuses an answer of the wrong shape", async () => {
    const store = new DesktopStore(fakeShell(() => ({ cells: [] })).invoke);
    await expect(store.allCells()).rejects.toThrow("unreadable answer from store_all_cells");
    const broken = new DesktopStore(fakeShell(() => new Uint8Array([1, 2, 3]).buffer).invoke);
    await expect(broken.allCells()).rejects.toThrow("unreadable answer from store_all_cells");
  });

  it("asks for all cells as columns, and sends large saves as columns and small ones as JSON", async () => {
    const cells: Cell[] = Array.from({ length: COLUMNS_FROM }, (_, i) => ({
      t: "task", id: `r${i}`, f: "title", v: i % 2 ? `Titel ${i} ✓` : { n: i }, h: `h${i}`, dirty: (i % 2) as 0 | 1,
    }));
    const seen: { command: string; args: unknown; options?: InvokeOptions }[] = [];
    const store = new DesktopStore(
      wrapInvoke(async (command: string, args?: unknown, options?: InvokeOptions) => {
        seen.push({ command, args, options });
        return command === "store_all_cells" ? encodeCellColumns(cells)!.slice().buffer : null;
      }) as Invoke,
    );
    expect(await store.allCells()).toEqual(cells);
    expect(seen[0]).toEqual({ command: "store_all_cells", args: { form: "columns" }, options: { bytes: true } });

    await store.putCells(cells);
    const sent = seen[1]!.args;
    expect(sent).toBeInstanceOf(Uint8Array);
    expect(decodeCellColumns(sent as Uint8Array)).toEqual(cells);
    await store.putCells(cells.slice(1));
    expect(seen[2]!.args).toEqual({ cells: cells.slice(1) });
    // What the columns can't carry as the JSON form does goes as JSON, to be refused in the same words.
    const lone = [...cells.slice(1), { ...cells[0]!, v: "\uD800" }];
    await store.putCells(lone);
    expect(seen[3]!.args).toEqual({ cells: lone });
  });
});

describe("DesktopDocStore", () => {
  it("sends meta and state as base64 and reads them back as bytes", async () => {
    const state = new Uint8Array(100_000).map((_, i) => (i * 7) % 256);
    const sv = new Uint8Array([1, 200, 3]);
    const shell = fakeShell((command, args) => {
      if (command === "docs_list") {
        return [
          { id: "n1", text: "Hello", rev: 3, serverSv: toBase64(sv), dirty: 1 },
          { id: "n2", text: "", rev: 0, serverSv: null, dirty: false },
          { text: "no id" },
        ];
      }
      if (command === "docs_get_state") return (args as { id: string }).id === "n1" ? toBase64(state) : null;
      return null;
    });
    const docs = new DesktopDocStore(shell.invoke);
    await docs.put({ id: "n1", text: "Hello", rev: 3, serverSv: sv, dirty: true }, state);
    const sent = shell.calls[0]!.args as { meta: Record<string, unknown>; state: string };
    expect(sent.meta).toEqual({ id: "n1", text: "Hello", rev: 3, serverSv: "AcgD", dirty: true });
    expect(Buffer.from(fromBase64(sent.state)!).equals(state)).toBe(true);
    await docs.put({ id: "n2", text: "", rev: 0, serverSv: null, dirty: false }, new Uint8Array(0));
    expect((shell.calls[1]!.args as { meta: { serverSv: unknown }; state: string }).meta.serverSv).toBeNull();
    expect((shell.calls[1]!.args as { state: string }).state).toBe("");

    expect(await docs.list()).toEqual([
      { id: "n1", text: "Hello", rev: 3, serverSv: sv, dirty: true },
      { id: "n2", text: "", rev: 0, serverSv: null, dirty: false },
    ]);
    expect(Buffer.from((await docs.getState("n1"))!).equals(state)).toBe(true);
    expect(await docs.getState("n3")).toBeUndefined();
    await docs.delete("n1");
    expect(shell.calls.at(-1)).toEqual({ command: "docs_delete", args: { id: "n1" } });
  });
});

describe("DesktopAttachmentStore", () => {
  const HASH = "a".repeat(64);
  const blobOf = (size: number) => new Blob([patternBytes(size)]);

  /** A shell file store: chunks must arrive in order; answers the progress. */
  function fileShell(options: { completeAt?: number; fail?: string } = {}) {
    const files = new Map<string, { bytes: Uint8Array; length: number; pending: boolean; size: number }>();
    const shell = fakeShell((command, args, opts) => {
      const a = args as { hash: string; offset?: number; length?: number };
      if (command === "files_put") {
        const h = opts!.headers!;
        const hash = h["x-hollyvane-hash"]!;
        const offset = Number(h["x-hollyvane-offset"]);
        const size = Number(h["x-hollyvane-size"]);
        const chunk = args as Uint8Array;
        if (options.fail) throw options.fail;
        const file =
          offset === 0
            ? { bytes: new Uint8Array(size), length: 0, pending: h["x-hollyvane-pending"] === "1", size }
            : files.get(hash)!;
        if (file.length !== offset) throw `file error: chunk at ${offset} after ${file.length} bytes`;
        file.bytes.set(chunk, offset);
        file.length += chunk.length;
        files.set(hash, file);
        const complete = file.length === size || options.completeAt === offset;
        return { received: file.length, complete };
      }
      if (command === "files_stat") {
        const file = files.get(a.hash);
        return file ? { hash: a.hash, size: file.size, pending: file.pending } : null;
      }
      if (command === "files_get") {
        const file = files.get(a.hash);
        if (!file) throw shellFailure("not_found", "not found");
        return file.bytes.slice(a.offset, (a.offset ?? 0) + (a.length ?? file.size)).buffer;
      }
      if (command === "files_list") return [...files].map(([hash, f]) => ({ hash, size: f.size, pending: f.pending }));
      return null;
    });
    return { ...shell, files };
  }

  it("writes a 20 MiB file in three chunks at 0, 8 MiB and 16 MiB, with the four headers", async () => {
    const shell = fileShell();
    const store = new DesktopAttachmentStore(shell.invoke);
    await store.put(HASH, blobOf(20 * 1024 * 1024), true);
    expect(shell.calls.map((c) => c.headers)).toEqual(
      [0, FILE_CHUNK, 2 * FILE_CHUNK].map((offset) => ({
        "x-hollyvane-hash": HASH,
        "x-hollyvane-offset": String(offset),
        "x-hollyvane-size": String(20 * 1024 * 1024),
        "x-hollyvane-pending": "1",
      })),
    );
    expect(shell.calls.map((c) => (c.args as Uint8Array).length)).toEqual([FILE_CHUNK, FILE_CHUNK, 4 * 1024 * 1024]);
    expect(shell.calls.every((c) => c.args instanceof Uint8Array)).toBe(true);
  });

  it.each([
    { name: "stops as soon as the shell reports the file complete", size: 20 * 1024 * 1024, completeAt: 0, calls: 1 },
    { name: "sends an empty file as one empty chunk", size: 0, completeAt: undefined, calls: 1 },
  ])("$name", async ({ size, completeAt, calls }) => {
    const shell = fileShell(completeAt === undefined ? {} : { completeAt });
    await new DesktopAttachmentStore(shell.invoke).put(HASH, blobOf(size), false);
    expect(shell.calls).toHaveLength(calls);
    expect(shell.calls[0]!.headers!["x-hollyvane-offset"]).toBe("0");
    expect(shell.calls[0]!.headers!["x-hollyvane-pending"]).toBe("0");
  });

  it("never interleaves two writes of one hash; the second waits even when the first fails", async () => {
    const shell = fileShell();
    const store = new DesktopAttachmentStore(shell.invoke, 4);
    const first = store.put(HASH, blobOf(10), true);
    const second = store.put(HASH, blobOf(10), false);
    await Promise.all([first, second]);
    expect(shell.calls.map((c) => c.headers!["x-hollyvane-offset"])).toEqual(["0", "4", "8", "0", "4", "8"]);
    expect(shell.calls.map((c) => c.headers!["x-hollyvane-pending"])).toEqual(["1", "1", "1", "0", "0", "0"]);

    const failing = fileShell({ fail: "file error: No space left on device" });
    const broken = new DesktopAttachmentStore(failing.invoke, 4);
    const a = broken.put(HASH, blobOf(10), true);
    const b = broken.put(HASH, blobOf(10), true);
    await expect(a).rejects.toThrow("file error: No space left on device");
    await expect(b).rejects.toThrow("file error: No space left on device");
    expect(failing.calls).toHaveLength(2);
  });

  it("reads a file back in pieces, and a file the shell does not hold as nothing", async () => {
    const shell = fileShell();
    const store = new DesktopAttachmentStore(shell.invoke, 4);
    const bytes = new Uint8Array(10).map((_, i) => i + 1);
    await store.put(HASH, new Blob([bytes]), true);
    shell.calls.length = 0;
    const back = await store.get(HASH);
    expect(new Uint8Array(await back!.arrayBuffer())).toEqual(bytes);
    expect(shell.calls.map((c) => c.command)).toEqual(["files_stat", "files_get", "files_get", "files_get"]);
    expect(shell.calls.slice(1).map((c) => c.args)).toEqual([
      { hash: HASH, offset: 0, length: 4 },
      { hash: HASH, offset: 4, length: 4 },
      { hash: HASH, offset: 8, length: 2 },
    ]);
    const other = "b".repeat(64);
    expect(await store.read(other, 0, 4)).toBeUndefined();
    expect(await store.get(other)).toBeUndefined();
    expect(await store.has(HASH)).toBe(true);
    expect(await store.has(other)).toBe(false);
    expect(await store.listPending()).toEqual([{ hash: HASH, size: 10, pending: true }]);
  });

  it("the stores' factory turns the shell's not_found code into nothing, by the code and never the text", async () => {
    const missing = async (): Promise<unknown> => Promise.reject(shellFailure("not_found", "not found"));
    expect(await desktopStores(missing).files().read(HASH, 0, 1)).toBeUndefined();
    const plain = async (): Promise<unknown> => Promise.reject({ code: "not_found", message: "no such file" });
    expect(await desktopStores(plain).files().read(HASH, 0, 1)).toBeUndefined();
    // The same text under another code, or with no code at all, is a failure.
    for (const failure of [shellFailure("failed", "not found"), "not found", new Error("not found")]) {
      const failing = async (): Promise<unknown> => Promise.reject(failure);
      await expect(desktopStores(failing).files().read(HASH, 0, 1)).rejects.toMatchObject({ code: "failed", message: "not found" });
    }
    await expect(desktopStores(async () => Promise.reject("database error: locked")).cells().allCells()).rejects.toBeInstanceOf(CommandError);
  });

  it("passes other read errors on", async () => {
    const shell = fakeShell(() => {
      throw "no local database is open";
    });
    await expect(new DesktopAttachmentStore(shell.invoke).read(HASH, 0, 1)).rejects.toThrow("no local database is open");
  });
});
