// Figures of the import's archive layer, in Node: reading a large ZIP's
// directory, and the own inflater against the built-in one. Only the pure
// archive modules are imported: the feature's door also exports its pages,
// whose style sheets Node cannot load.
import { deflateRawSync } from "node:zlib";
import { performance } from "node:perf_hooks";
import { inflateRaw } from "../src/features/import/model/archive/inflate";
import { readZipDirectory } from "../src/features/import/model/archive/zip";
import { writeSampleZip } from "../src/features/import/testing/zipWriter";

const many = writeSampleZip(Array.from({ length: 70_000 }, (_, i) => ({ name: `notes/${i % 100}/note ${i}.md`, data: `# Note ${i}\n` })));
let t = performance.now();
const entries = await readZipDirectory(new Blob([many as BlobPart]));
console.log(`zip, ${entries.length} entries: directory ${Math.round(performance.now() - t)} ms`);

const words = Array.from({ length: 400_000 }, (_, i) => `${["note", "task", "plan", "week", "idea"][(i * 7919) % 5] ?? ""}${i % 97}`).join(" ");
const data = new TextEncoder().encode(words);
const packed = new Uint8Array(deflateRawSync(data));
const builtIn = async (): Promise<number> => {
  const out = await new Response(new Blob([packed as BlobPart]).stream().pipeThrough(new DecompressionStream("deflate-raw"))).arrayBuffer();
  return out.byteLength;
};
await builtIn();
inflateRaw(packed, data.length);
t = performance.now();
for (let i = 0; i < 5; i++) inflateRaw(packed, data.length);
const own = performance.now() - t;
t = performance.now();
for (let i = 0; i < 5; i++) await builtIn();
const native = performance.now() - t;
console.log(`inflate: own ÷ built-in ${(own / native).toFixed(1)} (${(data.length / 1e6).toFixed(1)} MB: own ${Math.round(own / 5)} ms, built-in ${Math.round(native / 5)} ms)`);
