// Attachments in real Chromium against the stand-in: an image attached in one
// browser shows there from its local copy and, once uploaded, in a second
// browser of the account from the service.
import { deflateSync } from "node:zlib";
import { createHash } from "node:crypto";
import { describe, expect, it, vi } from "vitest";
import type { Page } from "playwright-core";
import { useBodiesHarness } from "./bodiesHarness";

const { account: newAccount, signedIn } = useBodiesHarness();

interface Harness {
  addFile(bytes: number[], name: string, type: string): Promise<string[]>;
  stored(hash: string): boolean | null;
  localFile(hash: string): Promise<{ hash: string; size: number; pending: boolean } | null>;
  show(hash: string): Promise<string | null>;
  pending(): { uploads: number };
}

declare const harness: Harness;

/** A PNG of the given size in one colour. */
function png(width: number, height: number, rgb: [number, number, number]): Buffer {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (data: Buffer) => {
    let c = 0xffffffff;
    for (const b of data) c = crcTable[(c ^ b) & 0xff]! ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type: string, data: Buffer) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, "latin1");
    data.copy(out, 8);
    out.writeUInt32BE(crc(out.subarray(4, 8 + data.length)), 8 + data.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const rows = Buffer.concat(Array.from({ length: height }, () => Buffer.from([0, ...Array.from({ length: width }, () => rgb).flat()])));
  return Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(rows)),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

async function until<T>(page: Page, read: (arg: string) => Promise<T> | T, arg: string, want: T, timeout = 15_000): Promise<void> {
  await vi.waitFor(async () => expect(await page.evaluate(read, arg)).toEqual(want), { timeout, interval: 100 });
}

/** The natural width of the shown image once it loaded, else 0. */
function shownWidth(page: Page, hash: string): Promise<number> {
  return page.evaluate((h) => {
    const img = document.getElementById(`img-${h}`) as HTMLImageElement | null;
    return img?.complete ? img.naturalWidth : 0;
  }, hash);
}

describe("attachments in the browser", () => {
  it("shows an image attached in one browser in the other", async () => {
    const account = await newAccount("files");
    const a = await signedIn(account);
    const b = await signedIn(account);
    const image = png(3, 2, [200, 40, 40]);
    const hash = createHash("sha256").update(image).digest("hex");

    const refs = await a.page.evaluate(([bytes]) => harness.addFile(bytes!, "image.png", "image/png"), [[...image]]);
    expect(refs).toHaveLength(1);
    expect(refs[0]).toMatch(new RegExp(`^!\\[Pasted image [0-9 .-]+\\.png\\]\\(attachment:${hash}\\)$`));

    // The first browser shows it from its own copy at once.
    expect(await a.page.evaluate((h) => harness.show(h), hash)).toMatch(/^blob:/);
    await vi.waitFor(async () => expect(await shownWidth(a.page, hash)).toBe(3), { timeout: 5000 });

    // Once uploaded, the record says so everywhere; the browser then drops its copy.
    await until(a.page, (h) => harness.stored(h), hash, true);
    await until(a.page, (h) => harness.localFile(h), hash, null);
    await until(b.page, (h) => harness.stored(h), hash, true);
    expect(await b.page.evaluate((h) => harness.show(h), hash)).toBe(`/api/attachments/${hash}`);
    await vi.waitFor(async () => expect(await shownWidth(b.page, hash)).toBe(3), { timeout: 5000 });
    expect(a.errors).toEqual([]);
    expect(b.errors).toEqual([]);
    await a.context.close();
    await b.context.close();
  });
});
