// The attachment calls' paths: an id that could leave its segment never
// reaches a request.
import { describe, expect, it, vi } from "vitest";
import { UnsafePathId } from "../api/request";
import type { RecordEngine } from "../data/engine";
import { attachmentTransport, attachmentUrl } from "./transport";

const config = { base: "/api" };

describe("attachment paths", () => {
  it.each([".", "..", "a/b"])("are never built from %j", async (hash) => {
    const fetcher = vi.fn(async () => new Response("{}")) as unknown as typeof fetch;
    const transport = attachmentTransport({} as RecordEngine, config, fetcher);
    expect(() => attachmentUrl(hash, config)).toThrow(UnsafePathId);
    await expect(transport.status(hash)).rejects.toThrow(UnsafePathId);
    await expect(transport.put(hash, 0, 1, new Uint8Array(1))).rejects.toThrow(UnsafePathId);
    expect(fetcher).not.toHaveBeenCalled();
  });

  it("puts a hash in the path as it is", () => {
    expect(attachmentUrl("0123456789abcdef".repeat(4), config)).toBe(`/api/attachments/${"0123456789abcdef".repeat(4)}`);
  });
});
