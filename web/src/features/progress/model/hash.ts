// The one 32-bit hash the game draws from: drops and daily quests must come
// out the same on every device, so it runs over UTF-8 bytes with exact
// unsigned 32-bit arithmetic (Math.imul and >>> 0), never floating point.

const OFFSET = 2166136261;
const PRIME = 16777619;

/** FNV-1a over the text's UTF-8 bytes; a lone surrogate counts as U+FFFD, as TextEncoder writes it. */
export function fnv1a32(text: string): number {
  let hash = OFFSET;
  const step = (byte: number): void => {
    hash = Math.imul(hash ^ byte, PRIME) >>> 0;
  };
  for (let i = 0; i < text.length; i++) {
    let code = text.charCodeAt(i);
    if (code >= 0xd800 && code <= 0xdbff) {
      const next = text.charCodeAt(i + 1);
      if (next >= 0xdc00 && next <= 0xdfff) {
        code = 0x10000 + ((code - 0xd800) << 10) + (next - 0xdc00);
        i++;
      } else code = 0xfffd;
    } else if (code >= 0xdc00 && code <= 0xdfff) code = 0xfffd;
    if (code < 0x80) step(code);
    else if (code < 0x800) {
      step(0xc0 | (code >> 6));
      step(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
      step(0xe0 | (code >> 12));
      step(0x80 | ((code >> 6) & 0x3f));
      step(0x80 | (code & 0x3f));
    } else {
      step(0xf0 | (code >> 18));
      step(0x80 | ((code >> 12) & 0x3f));
      step(0x80 | ((code >> 6) & 0x3f));
      step(0x80 | (code & 0x3f));
    }
  }
  return hash;
}
