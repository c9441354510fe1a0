/** Raster image formats that browsers show inline and that run nothing. */
const RASTER: { type: string; test: (b: Buffer) => boolean }[] = [
  { type: "image/png", test: (b) => b.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) },
  { type: "image/jpeg", test: (b) => b.length >= 3 && b[0] === 0xff && b[1] === 0xd8 && b[2] === 0xff },
  { type: "image/gif", test: (b) => /^GIF8[79]a/.test(b.subarray(0, 6).toString("latin1")) },
  { type: "image/webp", test: (b) => b.subarray(0, 4).toString("latin1") === "RIFF" && b.subarray(8, 12).toString("latin1") === "WEBP" },
  { type: "image/avif", test: (b) => b.subarray(4, 12).toString("latin1") === "ftypavif" },
  { type: "image/bmp", test: (b) => b.subarray(0, 2).toString("latin1") === "BM" && b.length >= 14 },
];

/** The image type the bytes start with, among the raster formats, or null. */
export function rasterType(head: Buffer): string | null {
  return RASTER.find((f) => f.test(head))?.type ?? null;
}

/** Bytes needed to tell the formats apart. */
export const SNIFF_BYTES = 16;

/**
 * Headers for serving an attachment. The type comes from the bytes themselves, never from
 * what a client claimed: raster images are shown inline, everything else is a download of
 * opaque bytes. Nothing served here may run as a page of this origin (an uploaded HTML or
 * SVG file would otherwise reach the session).
 */
export function downloadHeaders(hash: string, size: number, head: Buffer): Record<string, string> {
  const raster = rasterType(head);
  return {
    "Content-Type": raster ?? "application/octet-stream",
    ...(raster ? {} : { "Content-Disposition": "attachment" }),
    "Content-Length": String(size),
    "X-Content-Type-Options": "nosniff",
    "Content-Security-Policy": "sandbox",
    "Cache-Control": "private, max-age=31536000, immutable",
    ETag: `"${hash}"`,
  };
}
