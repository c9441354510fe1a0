// Base64 as the service and the shell write it.
import { describe, expect, it } from "vitest";
import { fromBase64, toBase64 } from "./base64";

describe("base64", () => {
  it("agrees with Node's encoder for every length around the group boundaries and for a large state", () => {
    for (const length of [0, 1, 2, 3, 4, 5, 6, 7, 32_767, 32_768, 32_769, 1_000_001]) {
      const bytes = new Uint8Array(length).map((_, i) => (i * 131 + 7) % 256);
      const text = toBase64(bytes);
      expect(text).toBe(Buffer.from(bytes).toString("base64"));
      const back = fromBase64(text);
      expect(back && Buffer.from(back).equals(bytes)).toBe(true);
    }
  });

  it.each([
    ["a length that is not a multiple of four", "QUJD="],
    ["a character outside the alphabet", "QU-D"],
    ["padding in the middle", "QQ==QUJD"],
    ["URL-safe characters", "__8="],
    ["non-zero bits under the padding", "QR=="],
    ["non-zero bits under one pad", "QUJ="],
    ["white space", "QUJD QUJD"],
  ])("refuses %s", (_name, text) => {
    expect(fromBase64(text)).toBeNull();
  });
});
