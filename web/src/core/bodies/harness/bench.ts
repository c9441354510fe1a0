// The harness page's benchmark mode: attachment throughput in the browser,
// and opening a long-edited note body over IndexedDB.
import { attachmentTransport } from "../../attachments/transport";
import { sha256Hex } from "../../attachments/hash";
import { UploadQueue } from "../../attachments/uploadQueue";
import type { RecordEngine } from "../../data/engine";
import { BrowserAttachmentStore } from "../../stores/browserAttachmentStore";
import { BrowserDocStore } from "../../stores/browserDocStore";
import { timeOpenBody } from "./figures";

/** A file of `mib` MiB of random-looking bytes, built from one random MiB. */
function generated(mib: number): File {
  const piece = new Uint8Array(1024 * 1024);
  for (let i = 0; i < piece.length; i += 65536) crypto.getRandomValues(piece.subarray(i, i + 65536));
  const parts: BlobPart[] = [];
  for (let i = 0; i < mib; i++) {
    // Each MiB differs in its first bytes, so no two are alike.
    const copy = piece.slice();
    new DataView(copy.buffer).setUint32(0, i);
    parts.push(copy);
  }
  return new File(parts, "big.bin", { type: "application/octet-stream" });
}

export function benchFunctions(engine: RecordEngine) {
  return {
    openBody: (bytes: number) => timeOpenBody(new BrowserDocStore("hollyvane-bench-docs"), "bench-note", bytes),
    attachment: async (mib: number) => {
      const file = generated(mib);
      const files = new BrowserAttachmentStore("hollyvane-bench-files");
      let at = performance.now();
      const hash = await sha256Hex(file);
      const hashMs = performance.now() - at;
      at = performance.now();
      await files.put(hash, file, true);
      const storeMs = performance.now() - at;
      at = performance.now();
      // A failure the queue retries by itself (it waits, then goes on) is
      // part of the upload, as in the app; only one it gives up on ends it.
      // Each retry starts at once here, as a kick ends the queue's back-off.
      const queue = new UploadQueue(files, attachmentTransport(engine));
      const retries: string[] = [];
      const deadline = at + 15 * 60_000;
      await queue.kick();
      let left = queue.progress(hash);
      while (left?.state === "waiting" && performance.now() < deadline) {
        retries.push(left.error ?? "");
        await new Promise((resolve) => setTimeout(resolve, 600));
        await queue.kick();
        left = queue.progress(hash);
      }
      const uploadMs = performance.now() - at;
      queue.stop();
      await files.destroy();
      return { bytes: file.size, hashMs, storeMs, uploadMs, retries, error: left ? `${left.state}: ${left.error}` : null };
    },
  };
}
