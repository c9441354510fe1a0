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
      const queue = new UploadQueue(files, attachmentTransport(engine));
      await queue.kick();
      const uploadMs = performance.now() - at;
      const left = queue.progress(hash);
      await files.destroy();
      return { bytes: file.size, hashMs, storeMs, uploadMs, error: left ? `${left.state}: ${left.error}` : null };
    },
  };
}
