// Attachments against the real stand-in over HTTP: an upload cut off in the
// middle resumes at the service's offset, the record's `stored` arrives
// through the cell feed, and another device downloads the bytes.
import { describe, expect, it, vi } from "vitest";
import { useStandIn } from "../../test/sync/fixture";
import { ATTACHMENT_TYPE, AttachmentManager } from "./manager";
import { patternBytes } from "../../test/bytes";
import { MemoryFileStore, fileOf } from "./testing";
import { attachmentTransport, attachmentUrl, downloadAttachment } from "./transport";
import { UploadQueue } from "./uploadQueue";

const { service, engineFor, afterTest } = useStandIn();

const MiB = 1024 * 1024;

describe("attachments on the stand-in", () => {
  it("resumes an upload cut off mid-chunk at the service's offset, and the record learns it is stored", async () => {
    const account = await service.account("upload");
    const a = await engineFor(account);
    // The second chunk's connection drops after 3 MiB of it arrived.
    const direct = attachmentTransport(a.engine, a.config);
    const offsets: number[] = [];
    const transport = {
      status: direct.status,
      put: async (hash: string, offset: number, size: number, chunk: Uint8Array) => {
        offsets.push(offset);
        if (offsets.length === 2) await service.control("POST", "cut-upload", { account: account.id, after: 3 * MiB, count: 1 });
        return direct.put(hash, offset, size, chunk);
      },
    };
    const files = new MemoryFileStore();
    const manager = new AttachmentManager(a.engine, files, {
      desktop: true,
      transport,
      download: (hash) => downloadAttachment(hash, a.config),
      remoteUrl: (hash) => attachmentUrl(hash, a.config),
      queue: { onStored: () => a.engine.requestSync() },
      objectUrls: { create: () => "blob:x", revoke: () => undefined },
    });
    afterTest(() => manager.stop());
    await manager.start();
    const bytes = patternBytes(20 * MiB);
    const { file, hash } = fileOf(bytes, "film.mp4", "video/mp4");
    expect(await manager.addFiles([file])).toEqual([`![film.mp4](attachment:${hash})`]);
    await vi.waitFor(() => expect(manager.upload(hash)?.state).toBe("waiting"), { timeout: 30_000 });
    await manager.kick();
    expect(offsets).toEqual([0, 8 * MiB, 11 * MiB, 19 * MiB]);
    await vi.waitFor(() => expect(a.engine.get(ATTACHMENT_TYPE, hash)?.fields.stored).toBe(true), { timeout: 5000 });
    expect((await files.stat(hash))?.pending).toBe(false);

    // Another device of the account downloads exactly these bytes.
    const b = await engineFor(account);
    const back = new Uint8Array(await (await downloadAttachment(hash, b.config)).arrayBuffer());
    expect(back.length).toBe(bytes.length);
    expect(Buffer.from(back).equals(bytes)).toBe(true);
  }, 60_000);

  it("an SVG comes back as opaque bytes and a hash of other bytes is refused for good", async () => {
    const account = await service.account("svg");
    const a = await engineFor(account);
    const svg = fileOf('<svg xmlns="http://www.w3.org/2000/svg" onload="alert(1)"/>', "x.svg", "image/svg+xml");
    const files = new MemoryFileStore();
    await files.put(svg.hash, svg.file, true);
    const wrong = "0".repeat(64);
    await files.put(wrong, new Blob(["not what the hash says"]), true);
    const queue = new UploadQueue(files, attachmentTransport(a.engine, a.config));
    await queue.kick();
    expect(queue.progress(wrong)).toMatchObject({ state: "failed" });
    const blob = await downloadAttachment(svg.hash, a.config);
    expect(blob.type).toBe("application/octet-stream");
  });
});
