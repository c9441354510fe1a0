// The brand image files as committed: each at its size, and the desktop
// bundle's icon containers readable, holding PNGs of the sizes they claim.
import { existsSync, readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";

const BRAND = resolve(import.meta.dirname, "../../public/brand");
const DESKTOP = resolve(import.meta.dirname, "../../../desktop/config");

/** Width and height from a PNG's header, after checking its signature. */
function pngSize(bytes: Buffer): { width: number; height: number } {
  expect(bytes.subarray(0, 8)).toEqual(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]));
  expect(bytes.toString("latin1", 12, 16)).toBe("IHDR");
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

describe("brand images", () => {
  it.each([
    ["preview-1200x630.png", 1200, 630],
    ["consent-logo-120.png", 120, 120],
    ["app-icon-1024.png", 1024, 1024],
    ["app-icon-1024-margin.png", 1024, 1024],
    ["logo.png", 512, 512],
    ["logo-dark.png", 512, 512],
    ["logo-mono.png", 512, 512],
    ["wordmark-light.png", 635, 128],
    ["wordmark-dark.png", 635, 128],
    ["icon-512.png", 512, 512],
    ["favicon-32.png", 32, 32],
  ])("%s is %i×%i", (name, width, height) => {
    expect(pngSize(readFileSync(resolve(BRAND, name)))).toEqual({ width, height });
  });

  it("keeps the logos and wordmarks as drawings too", () => {
    for (const name of ["logo", "logo-dark", "logo-mono", "wordmark-light", "wordmark-dark"]) {
      expect(readFileSync(resolve(BRAND, `${name}.svg`), "utf8")).toMatch(/^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg"/);
    }
  });
});

describe("the desktop bundle's icons", () => {
  const config = JSON.parse(readFileSync(resolve(DESKTOP, "hollyvane.conf.json"), "utf8")) as { icons: string[]; windowIcon: string };

  it("lists only files that exist, the ICNS and ICO among them", () => {
    expect(config.icons).toEqual(expect.arrayContaining(["icons/icon.icns", "icons/icon.ico"]));
    for (const icon of [...config.icons, config.windowIcon]) expect(existsSync(resolve(DESKTOP, icon)), icon).toBe(true);
    expect(pngSize(readFileSync(resolve(DESKTOP, "icons/32x32.png")))).toEqual({ width: 32, height: 32 });
    expect(pngSize(readFileSync(resolve(DESKTOP, "icons/128x128.png")))).toEqual({ width: 128, height: 128 });
    expect(pngSize(readFileSync(resolve(DESKTOP, "icons/128x128@2x.png")))).toEqual({ width: 256, height: 256 });
  });

  it("holds PNG images in its ICO file, each of the size its directory entry says", () => {
    const file = readFileSync(resolve(DESKTOP, "icons/icon.ico"));
    expect([file.readUInt16LE(0), file.readUInt16LE(2)]).toEqual([0, 1]);
    const sizes: number[] = [];
    for (let i = 0; i < file.readUInt16LE(4); i++) {
      const at = 6 + 16 * i;
      const size = file.readUInt8(at) || 256;
      expect(file.readUInt8(at + 1) || 256).toBe(size);
      const length = file.readUInt32LE(at + 8);
      const offset = file.readUInt32LE(at + 12);
      expect(offset + length).toBeLessThanOrEqual(file.length);
      expect(pngSize(file.subarray(offset, offset + length))).toEqual({ width: size, height: size });
      sizes.push(size);
    }
    expect(sizes).toEqual([16, 24, 32, 48, 64, 128, 256]);
  });

  it("holds PNG images in its ICNS file, each of the size its type stands for", () => {
    const file = readFileSync(resolve(DESKTOP, "icons/icon.icns"));
    expect(file.toString("latin1", 0, 4)).toBe("icns");
    expect(file.readUInt32BE(4)).toBe(file.length);
    const SIZE: Record<string, number> = { icp4: 16, icp5: 32, icp6: 64, ic07: 128, ic08: 256, ic09: 512, ic10: 1024, ic11: 32, ic12: 64, ic13: 256, ic14: 512 };
    const types: string[] = [];
    for (let at = 8; at < file.length; ) {
      const type = file.toString("latin1", at, at + 4);
      const length = file.readUInt32BE(at + 4);
      expect(length).toBeGreaterThan(8);
      const size = SIZE[type];
      expect(size, type).toBeDefined();
      expect(pngSize(file.subarray(at + 8, at + length))).toEqual({ width: size, height: size });
      types.push(type);
      at += length;
    }
    expect(types).toEqual(expect.arrayContaining(["icp4", "icp5", "ic07", "ic08", "ic09", "ic10"]));
  });
});
