// Decoding and re-encoding images on a canvas, for fitting screenshots.
import type { FitTry, ImageTools } from "../model/fitImage";

export const canvasTools: ImageTools<ImageBitmap> = {
  async decode(blob) {
    const image = await createImageBitmap(blob);
    return { image, width: image.width, height: image.height };
  },
  encode(image, attempt: FitTry) {
    const canvas = document.createElement("canvas");
    canvas.width = attempt.width;
    canvas.height = attempt.height;
    const ctx = canvas.getContext("2d");
    if (!ctx) return Promise.reject(new Error("no canvas"));
    if (attempt.type === "image/jpeg") {
      ctx.fillStyle = "#ffffff";
      ctx.fillRect(0, 0, attempt.width, attempt.height);
    }
    ctx.drawImage(image, 0, 0, attempt.width, attempt.height);
    return new Promise((resolve, reject) =>
      canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error("encoding failed"))), attempt.type, attempt.quality),
    );
  },
};

const wait = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** One frame of the current tab as a PNG; null when the user refused. */
export async function capturePage(): Promise<Blob | null> {
  let stream: MediaStream;
  try {
    stream = await navigator.mediaDevices.getDisplayMedia({
      video: { displaySurface: "browser" },
      audio: false,
      preferCurrentTab: true,
    } as DisplayMediaStreamOptions);
  } catch (error) {
    if (error instanceof DOMException && (error.name === "NotAllowedError" || error.name === "AbortError")) return null;
    throw error;
  }
  try {
    const video = document.createElement("video");
    video.muted = true;
    video.srcObject = stream;
    await video.play();
    await wait(300);
    const canvas = document.createElement("canvas");
    canvas.width = video.videoWidth;
    canvas.height = video.videoHeight;
    canvas.getContext("2d")?.drawImage(video, 0, 0);
    return await new Promise<Blob>((resolve, reject) => canvas.toBlob((b) => (b ? resolve(b) : reject(new Error("no frame"))), "image/png"));
  } finally {
    for (const track of stream.getTracks()) track.stop();
  }
}
