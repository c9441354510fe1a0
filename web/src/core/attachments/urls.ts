// Displayable URLs of attachments, shared by every component showing the
// same file. An object URL lives while someone uses it and for a short
// while after, so scrolling back and forth does not re-read files.
import { safeMime } from "./files";

/** Delay before an object URL without users is revoked. */
export const RELEASE_DELAY_MS = 10_000;

export interface ObjectUrls {
  create(blob: Blob): string;
  revoke(url: string): void;
}

export const pageObjectUrls: ObjectUrls = {
  create: (blob) => URL.createObjectURL(blob),
  revoke: (url) => URL.revokeObjectURL(url),
};

/**
 * An object URL for local bytes, under the safe type of `mime` (else the
 * bytes' own type). Bytes whose own type differs are re-wrapped, so local
 * bytes never show under an active type such as SVG or HTML.
 */
export function objectUrlFor(blob: Blob, mime: string | null | undefined, urls: ObjectUrls): string {
  const type = safeMime(mime || blob.type);
  return urls.create(blob.type === type ? blob : new Blob([blob], { type }));
}

interface UrlEntry {
  refs: number;
  url: Promise<string | null>;
  /** The resolved URL, once known. */
  value: string | null;
  timer: ReturnType<typeof setTimeout> | null;
  /** Evicted: a URL resolved afterwards is revoked at once. */
  dead: boolean;
}

export class UrlCache {
  private readonly entries = new Map<string, UrlEntry>();

  constructor(
    private readonly resolve: (hash: string) => Promise<string | null>,
    private readonly urls: ObjectUrls,
    private readonly releaseDelayMs = RELEASE_DELAY_MS,
  ) {}

  /** A displayable URL, or null when there is none; counts one user. */
  acquire(hash: string): Promise<string | null> {
    let entry = this.entries.get(hash);
    if (!entry) entry = this.create(hash);
    entry.refs++;
    if (entry.timer !== null) clearTimeout(entry.timer);
    entry.timer = null;
    return entry.url;
  }

  /** Counts one user less; the last one leaves the URL to be revoked after the delay. */
  release(hash: string): void {
    const entry = this.entries.get(hash);
    if (!entry || entry.refs === 0) return;
    entry.refs--;
    if (entry.refs > 0) return;
    entry.timer = setTimeout(() => {
      entry.timer = null;
      if (entry.refs === 0) this.evict(hash, entry);
    }, this.releaseDelayMs);
  }

  /** Revokes the URL now when no one uses it. */
  revokeUnused(hash: string): void {
    const entry = this.entries.get(hash);
    if (!entry || entry.refs > 0) return;
    if (entry.timer !== null) clearTimeout(entry.timer);
    entry.timer = null;
    this.evict(hash, entry);
  }

  /** Users of a hash (for tests and diagnostics). */
  users(hash: string): number {
    return this.entries.get(hash)?.refs ?? 0;
  }

  private create(hash: string): UrlEntry {
    const entry: UrlEntry = { refs: 0, url: Promise.resolve(null), value: null, timer: null, dead: false };
    entry.url = this.resolve(hash).then(
      (url) => {
        if (url === null) {
          this.forget(hash, entry);
          return null;
        }
        entry.value = url;
        if (entry.dead) this.revokeValue(url);
        return url;
      },
      (error: unknown) => {
        console.warn("Hollyvane: couldn't show an attachment", error);
        this.forget(hash, entry);
        return null;
      },
    );
    this.entries.set(hash, entry);
    return entry;
  }

  private forget(hash: string, entry: UrlEntry): void {
    if (this.entries.get(hash) === entry) this.entries.delete(hash);
    if (entry.timer !== null) clearTimeout(entry.timer);
    entry.timer = null;
  }

  private evict(hash: string, entry: UrlEntry): void {
    this.forget(hash, entry);
    entry.dead = true;
    if (entry.value !== null) this.revokeValue(entry.value);
  }

  private revokeValue(url: string): void {
    // Remote addresses need no revoking.
    if (url.startsWith("blob:")) this.urls.revoke(url);
  }
}
