// Fitting a screenshot under the service's limit: PNG first, then JPEG at
// shrinking scales and two qualities, the first result small enough wins.

export const MAX_SIDE = 2560;
export const MAX_BYTES = 2_097_152;
export const ACCEPTED_TYPES = ["image/png", "image/jpeg", "image/webp", "image/gif"] as const;

export const NOT_AN_IMAGE = "That isn’t a PNG, JPEG, WebP or GIF image.";
export const TOO_BIG = "That image is too big to send.";
export const UNREADABLE = "That image couldn’t be read.";

export interface FitTry {
  type: "image/png" | "image/jpeg";
  width: number;
  height: number;
  quality?: number;
}

/** The tries in order for an image of this size. */
export function fittingLadder(width: number, height: number): FitTry[] {
  const s = Math.min(1, MAX_SIDE / Math.max(width, height, 1));
  const size = (scale: number) => ({ width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) });
  const tries: FitTry[] = [{ type: "image/png", ...size(s) }];
  for (const scale of [s, 0.75 * s, 0.5 * s, 0.35 * s]) {
    for (const quality of [0.85, 0.7]) tries.push({ type: "image/jpeg", ...size(scale), quality });
  }
  return tries;
}

export interface ImageTools<I> {
  decode(blob: Blob): Promise<{ image: I; width: number; height: number }>;
  /** Draws the image at the try's size (JPEG on white) and encodes it. */
  encode(image: I, attempt: FitTry): Promise<Blob>;
}

export class FitError extends Error {}

export async function fitImage<I>(blob: Blob, tools: ImageTools<I>): Promise<Blob> {
  if (!(ACCEPTED_TYPES as readonly string[]).includes(blob.type)) throw new FitError(NOT_AN_IMAGE);
  let decoded: { image: I; width: number; height: number };
  try {
    decoded = await tools.decode(blob);
  } catch {
    throw new FitError(UNREADABLE);
  }
  for (const attempt of fittingLadder(decoded.width, decoded.height)) {
    let out: Blob;
    try {
      out = await tools.encode(decoded.image, attempt);
    } catch {
      throw new FitError(UNREADABLE);
    }
    if (out.size <= MAX_BYTES) return out;
  }
  throw new FitError(TOO_BIG);
}
