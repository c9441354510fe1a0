// Opening links from the text. A middle press opens on its auxiliary click
// in a new pane; Ctrl or Cmd opens at once (below with Shift, else to the
// right); a press on a line the preview draws, or a touch on an editor
// without the focus, opens on the click that follows; anywhere else the
// press just places the cursor. Markdown links leave the application only
// through openExternal.
import { syntaxTree } from "@codemirror/language";
import type { EditorState, Extension } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { openExternal } from "../../../core/platform/openExternal";
import { parseWikiLinks } from "../model/links";
import type { OpenWhere } from "../model/openLink";
import { isInCode } from "./code";
import type { ContextRef } from "./context";
import { livePreviewPlugin } from "./livePreview";

export type LinkHit = { kind: "wiki"; from: number; to: number; target: string } | { kind: "url"; from: number; to: number; url: string };

/** The wiki link (with a target, outside code) or inline Markdown link at a position. */
export function linkAt(state: EditorState, pos: number): LinkHit | null {
  const line = state.doc.lineAt(pos);
  for (const link of parseWikiLinks(line.text)) {
    const from = line.from + link.from;
    const to = line.from + link.to;
    if (pos < from || pos > to || link.target === "" || isInCode(state, from)) continue;
    return { kind: "wiki", from, to, target: link.target };
  }
  for (let node: ReturnType<ReturnType<typeof syntaxTree>["resolveInner"]> | null = syntaxTree(state).resolveInner(pos, 1); node; node = node.parent) {
    if (node.name === "Image") return null;
    if (node.name === "Link") {
      const url = node.getChild("URL");
      if (!url) return null;
      return { kind: "url", from: node.from, to: node.to, url: state.sliceDoc(url.from, url.to) };
    }
  }
  return null;
}

const sameLink = (a: LinkHit | null, b: LinkHit | null): boolean => a !== null && b !== null && a.from === b.from && a.to === b.to;

export function openLink(ref: ContextRef, link: LinkHit, where: OpenWhere): void {
  if (link.kind === "wiki") ref.current.open(link.target, where);
  else (ref.current.openExternal ?? openExternal)(link.url);
}

interface Pending {
  link: LinkHit;
  where: OpenWhere;
  /** Waiting for the middle button's auxiliary click. */
  aux: boolean;
}

export function linkClicks(ref: ContextRef): Extension {
  let pending: Pending | null = null;
  const hitAt = (view: EditorView, event: MouseEvent): LinkHit | null => {
    const pos = view.posAtCoords({ x: event.clientX, y: event.clientY });
    return pos === null ? null : linkAt(view.state, pos);
  };
  const drawn = (view: EditorView, pos: number): boolean =>
    view.plugin(livePreviewPlugin)?.draws(view.state.doc.lineAt(pos).number) ?? false;

  return EditorView.domEventHandlers({
    mousedown(event, view) {
      pending = null;
      const link = hitAt(view, event);
      if (!link) return false;
      if (event.button === 1) {
        pending = { link, where: "right", aux: true };
        event.preventDefault();
        return true;
      }
      if (event.button !== 0) return false;
      if (event.ctrlKey || event.metaKey) {
        event.preventDefault();
        openLink(ref, link, event.shiftKey ? "down" : "right");
        return true;
      }
      if (drawn(view, link.from)) {
        pending = { link, where: event.shiftKey ? "down" : undefined, aux: false };
        event.preventDefault();
        return true;
      }
      return false;
    },
    touchstart(event, view) {
      pending = null;
      if (view.hasFocus) return false;
      const touch = event.touches[0];
      if (!touch) return false;
      const pos = view.posAtCoords({ x: touch.clientX, y: touch.clientY });
      const link = pos === null ? null : linkAt(view.state, pos);
      if (!link) return false;
      pending = { link, where: undefined, aux: false };
      view.contentDOM.blur();
      return false;
    },
    click(event, view) {
      const waiting = pending;
      if (!waiting || waiting.aux) return false;
      pending = null;
      if (!sameLink(hitAt(view, event), waiting.link)) return false;
      event.preventDefault();
      openLink(ref, waiting.link, event.shiftKey ? "down" : waiting.where);
      return true;
    },
    auxclick(event, view) {
      const waiting = pending;
      if (!waiting || !waiting.aux || event.button !== 1) return false;
      pending = null;
      if (!sameLink(hitAt(view, event), waiting.link)) return false;
      event.preventDefault();
      openLink(ref, waiting.link, "right");
      return true;
    },
  });
}
