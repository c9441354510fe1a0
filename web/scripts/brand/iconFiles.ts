// The two icon containers the desktop bundle lists besides its PNGs, each
// holding PNG images: Windows' ICO and macOS' ICNS.

export interface SizedPng {
  /** Width and height in pixels. */
  size: number;
  png: Buffer;
}

/** An ICO file: a directory of PNG images, at most 256 px each. */
export function ico(images: readonly SizedPng[]): Buffer {
  const header = Buffer.alloc(6 + 16 * images.length);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(images.length, 4);
  let offset = header.length;
  images.forEach((image, i) => {
    if (image.size < 1 || image.size > 256) throw new Error(`an ICO image is 1 to 256 px, not ${image.size}`);
    const at = 6 + 16 * i;
    header.writeUInt8(image.size === 256 ? 0 : image.size, at);
    header.writeUInt8(image.size === 256 ? 0 : image.size, at + 1);
    header.writeUInt8(0, at + 2);
    header.writeUInt8(0, at + 3);
    header.writeUInt16LE(1, at + 4);
    header.writeUInt16LE(32, at + 6);
    header.writeUInt32LE(image.png.length, at + 8);
    header.writeUInt32LE(offset, at + 12);
    offset += image.png.length;
  });
  return Buffer.concat([header, ...images.map((image) => image.png)]);
}

/** The ICNS entry types that hold a PNG of each size; the @2x types reuse the larger image. */
const ICNS_TYPES: Record<number, readonly string[]> = {
  16: ["icp4"],
  32: ["icp5", "ic11"],
  64: ["icp6", "ic12"],
  128: ["ic07"],
  256: ["ic08", "ic13"],
  512: ["ic09", "ic14"],
  1024: ["ic10"],
};

/** An ICNS file: typed PNG entries after the "icns" header, lengths big-endian. */
export function icns(images: readonly SizedPng[]): Buffer {
  const entries: Buffer[] = [];
  for (const image of images) {
    const types = ICNS_TYPES[image.size];
    if (!types) throw new Error(`ICNS has no PNG entry of ${image.size} px`);
    for (const type of types) {
      const head = Buffer.alloc(8);
      head.write(type, 0, "latin1");
      head.writeUInt32BE(8 + image.png.length, 4);
      entries.push(head, image.png);
    }
  }
  const body = Buffer.concat(entries);
  const head = Buffer.alloc(8);
  head.write("icns", 0, "latin1");
  head.writeUInt32BE(8 + body.length, 4);
  return Buffer.concat([head, body]);
}
