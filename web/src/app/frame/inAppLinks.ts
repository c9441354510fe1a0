// Which clicks on the desktop's own links the application takes over: a
// Shift-click or a middle click opens a note in a new pane, or any other page
// of the application in place, instead of a new browser window.
import { decodeSegment } from "../../lib/decodeSegment";

export interface LinkClick {
  readonly type: string;
  readonly button: number;
  readonly shiftKey: boolean;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
  readonly altKey: boolean;
}

export interface LinkTarget {
  /** The link's absolute URL. */
  readonly href: string;
  readonly download: boolean;
}

export type LinkAction =
  | { readonly kind: "pane"; readonly noteId: string; readonly where: "right" | "below" }
  | { readonly kind: "navigate"; readonly to: string };

/** Whether the press is one the application handles: Shift with the left button, or the middle button. */
export function isTakenOver(click: LinkClick): boolean {
  if (click.ctrlKey || click.metaKey || click.altKey) return false;
  if (click.button === 1) return true;
  return click.button === 0 && click.shiftKey && click.type === "click";
}

/** A link of this application's own origin that is not a download, as a URL; else null. */
export function ownLink(link: LinkTarget, origin: string): URL | null {
  if (link.download) return null;
  let url: URL;
  let own: URL;
  try {
    own = new URL(origin);
    url = new URL(link.href, own);
  } catch {
    return null;
  }
  // Compared by parts: a URL of the desktop's own scheme reports an opaque origin.
  return url.protocol === own.protocol && url.host === own.host ? url : null;
}

export function linkAction(click: LinkClick, link: LinkTarget, origin: string): LinkAction | null {
  if (!isTakenOver(click)) return null;
  if (click.type !== "click" && click.type !== "auxclick") return null;
  const url = ownLink(link, origin);
  if (!url) return null;
  const note = /^\/notes\/([^/]+)\/?$/.exec(url.pathname);
  // A note id that cannot be decoded names no note: the link just navigates.
  const id = note ? decodeSegment(note[1]!) : null;
  if (id !== null) return { kind: "pane", noteId: id, where: click.button === 1 ? "right" : "below" };
  return { kind: "navigate", to: `${url.pathname}${url.search}${url.hash}` };
}

/** Opens a note in a new pane; installed by the notes workspace. */
export type NotePaneOpener = (noteId: string, where: "right" | "below") => void;

let paneOpener: NotePaneOpener | null = null;

export function setNotePaneOpener(next: NotePaneOpener | null): void {
  paneOpener = next;
}

export function notePaneOpener(): NotePaneOpener | null {
  return paneOpener;
}
