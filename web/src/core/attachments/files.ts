// What the editor and the importer share about attachment files: kinds,
// MIME types, the safe type for showing local bytes, sizes, pasted names
// and quota texts.

export const OCTET_STREAM = "application/octet-stream";

export type AttachmentKind = "image" | "video" | "file";

/** How a file is shown: SVG counts as a file, since it can carry script. */
export function attachmentKind(mime: string | null | undefined): AttachmentKind {
  const type = (mime ?? "").toLowerCase();
  if (type.startsWith("image/") && !type.startsWith("image/svg+xml")) return "image";
  if (type.startsWith("video/")) return "video";
  return "file";
}

const MEDIA = /^(?:image|video|audio)\/[a-z0-9.+-]+$/;

/**
 * The type under which local bytes are shown. Anything that could run as a
 * page of this origin (SVG, HTML, any XML) becomes opaque bytes.
 */
export function safeMime(mime: string | null | undefined): string {
  const base = (mime ?? "").split(";")[0]!.trim().toLowerCase();
  if (base === "image/svg+xml" || base.includes("xml")) return OCTET_STREAM;
  if (MEDIA.test(base) || base === "application/pdf" || base === "text/plain") return base;
  return OCTET_STREAM;
}

const UNITS = ["KB", "MB", "GB"] as const;

/** 512 B, 1.5 MB, 12 MB. */
export function formatSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  let value = bytes / 1024;
  let unit = 0;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit++;
  }
  return `${value < 10 ? value.toFixed(1) : Math.round(value)} ${UNITS[unit]}`;
}

const BY_EXTENSION: Record<string, string> = {
  png: "image/png",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  gif: "image/gif",
  webp: "image/webp",
  heic: "image/heic",
  mp4: "video/mp4",
  m4v: "video/mp4",
  mov: "video/quicktime",
  webm: "video/webm",
  pdf: "application/pdf",
  txt: "text/plain",
  md: "text/markdown",
  zip: "application/zip",
};

/** The file's own type, else one guessed from its name's extension. */
export function guessMime(name: string, type: string | null | undefined): string {
  if (type) return type;
  const dot = name.lastIndexOf(".");
  const extension = dot >= 0 ? name.slice(dot + 1).toLowerCase() : "";
  return Object.prototype.hasOwnProperty.call(BY_EXTENSION, extension) ? BY_EXTENSION[extension]! : OCTET_STREAM;
}

/** The name browsers give every pasted image. */
const PASTED_IMAGE = "image.png";

const two = (n: number): string => String(n).padStart(2, "0");

/** A pasted file's name: its own, unless it has none or the generic one browsers give. */
export function pastedName(name: string, mime: string, now: Date = new Date()): string {
  if (name && name !== PASTED_IMAGE) return name;
  const kind = mime.toLowerCase().startsWith("image/") ? "image" : "file";
  const stamp =
    `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())} ` +
    `${two(now.getHours())}.${two(now.getMinutes())}.${two(now.getSeconds())}`;
  const slash = mime.indexOf("/");
  const extension = (slash >= 0 ? mime.slice(slash + 1) : "").replace(/[^A-Za-z0-9]/g, "") || "bin";
  return `Pasted ${kind} ${stamp}.${extension}`;
}

export type QuotaKind = "server" | "account";

/** Whose space ran out, from a 413 "quota" reply's body. */
export function quotaKind(body: unknown): QuotaKind {
  const kind = typeof body === "object" && body !== null ? (body as { kind?: unknown }).kind : undefined;
  return kind === "server_space" ? "server" : "account";
}

export function quotaLabel(kind: QuotaKind): string {
  return kind === "server" ? "The server is short on space; it uploads later" : "Storage is full";
}
